// Calls of built-in functions: each name's argument form, the typed variant
// of its node, aggregates with their scope and distinct list, case(), and
// calls of functions the host supplies.

#include "engine/expr/expr_functions.h"

#include <algorithm>
#include <cstdlib>

#include "engine/expr/expr_compiler.h"
#include "engine/expr/expr_messages.h"
#include "engine/expr/expr_tree.h"
#include "platform/base/wide_string.h"

namespace {

bool numeric(int16_t t) { return t == RFT_NUMBER || t == RFT_DECIMAL; }

bool takeComma(RFExprCompiler* c) { return rfExprTakeWord(c, u",", TK_OPERATOR); }

// Argument forms.
enum class Form {
    OneString,
    OneNumber,
    StringNumber,
    StringNumberOnly,
    Mid,
    Pos,
    Replace,
    TwoNumbers,
    OneDate,
    DateDate,
    DateNumber,
    TimeNumber,
    TimeTime,
    TimeOrDate,
    None,
    GetRow,
    String,
    If,
    Match,
    IsNull,
    OptionalNumber,
    ProfileString,
    ProfileInt,
    Date,
    DateTime,
    Time,
    LookupDisplay,
    Rgb,
    IsExpanded,
    Crosstab,
    Case,
    Aggregate,     // sum and the other number aggregates
    AnyAggregate,  // count, first, last, max, min
    Ranked,        // large, small
    Percent,
    CumulativePercent,
    Rejected,  // recognised names without an argument form
};

Form formOf(int16_t kind)
{
    switch (kind) {
    case 92:
    case 298:
    case 166:
    case 284:
    case 181:
    case 165:
    case 154:
    case 149:
    case 150:
    case 97:
    case 277:
    case 99:
    case 163:
    case 98:
    case 142:
    case 164:
    case 104:
    case 106:
    case 107:
    case 188:
        return Form::OneString;
    case 138:
    case 275:
    case 274:
    case 273:
    case 108:
    case 93:
    case 297:
    case 109:
    case 110:
    case 111:
    case 112:
    case 113:
    case 114:
    case 116:
    case 117:
    case 119:
    case 120:
    case 105:
    case 121:
    case 122:
        return Form::OneNumber;
    case 95:
    case 278:
        return Form::StringNumber;
    case 96:
    case 103:
    case 279:
    case 280:
        return Form::StringNumberOnly;
    case 100:
    case 281:
        return Form::Mid;
    case 101:
    case 272:
    case 282:
        return Form::Pos;
    case 102:
    case 283:
        return Form::Replace;
    case 115:
    case 118:
    case 123:
        return Form::TwoNumbers;
    case 124:
    case 125:
    case 127:
    case 128:
    case 131:
        return Form::OneDate;
    case 126:
        return Form::DateDate;
    case 129:
        return Form::DateNumber;
    case 135:
        return Form::TimeNumber;
    case 137:
        return Form::TimeTime;
    case 132:
    case 133:
    case 136:
        return Form::TimeOrDate;
    case 130:
    case 134:
    case 147:
    case 168:
    case 169:
    case 243:
    case 244:
    case 276:
    case 190:
    case 208:
    case 270:
        return Form::None;
    case 148:
        return Form::GetRow;
    case 139:
        return Form::String;
    case 143:
        return Form::If;
    case 146:
        return Form::Match;
    case 151:
        return Form::IsNull;
    case 156:
    case 245:
    case 246:
        return Form::OptionalNumber;
    case 157:
        return Form::ProfileString;
    case 158:
        return Form::ProfileInt;
    case 160:
        return Form::Date;
    case 161:
        return Form::DateTime;
    case 162:
        return Form::Time;
    case 189:
        return Form::LookupDisplay;
    case 269:
        return Form::Rgb;
    case 338:
        return Form::IsExpanded;
    case 191:
    case 192:
    case 193:
    case 194:
    case 198:
    case 311:
    case 312:
    case 313:
    case 314:
        return Form::Crosstab;
    case 258:
        return Form::Case;
    case 53:
    case 54:
    case 59:
    case 171:
    case 172:
    case 173:
    case 174:
    case 217:
    case 218:
        return Form::Aggregate;
    case 55:
    case 71:
    case 75:
    case 83:
    case 87:
        return Form::AnyAggregate;
    case 209:
    case 213:
        return Form::Ranked;
    case 52:
        return Form::Percent;
    case 62:
        return Form::CumulativePercent;
    default:
        return Form::Rejected;
    }
}

// ---------------------------------------------------------------------------
// Node makers

RFExprNode* unary(RFExprCompiler* c, int16_t kind, RFExprNode* operand)
{
    auto* n = c->node<RFExprUnary>(kind);
    n->operand = operand;
    return n;
}

RFExprNode* binary(RFExprCompiler* c, int16_t kind, RFExprNode* left, RFExprNode* right)
{
    auto* n = c->node<RFExprBinary>(kind);
    n->left = left;
    n->right = right;
    return n;
}

RFExprNode* ternary(RFExprCompiler* c, int16_t kind, RFExprNode* a, RFExprNode* b, RFExprNode* d)
{
    auto* n = c->node<RFExprTernary>(kind);
    n->first = a;
    n->second = b;
    n->third = d;
    return n;
}

RFExprNode* quad(
    RFExprCompiler* c, int16_t kind, RFExprNode* a, RFExprNode* b, RFExprNode* d, RFExprNode* e)
{
    auto* n = c->node<RFExprQuad>(kind);
    n->operands[0] = a;
    n->operands[1] = b;
    n->operands[2] = d;
    n->operands[3] = e;
    return n;
}

RFExprNode* arg(RFExprCompiler* c, int16_t type, bool comma, bool numberOnly = false)
{
    return rfExprParseTypedArg(c, type, comma, numberOnly);
}

// An optional "," and number-only argument: null without an error when no
// comma follows.
bool optionalNumber(RFExprCompiler* c, RFExprNode*& node)
{
    node = nullptr;
    if (!takeComma(c))
        return true;
    node = arg(c, RFT_NUMBER, false, true);
    return node != nullptr;
}

bool parseInteger(RFExprCompiler* c, int16_t& value)
{
    std::u16string digits;
    if (!c->tokens->get(TK_INTEGER, digits) || digits.size() > 5)
        return false;
    const long n = std::strtol(std::string(digits.begin(), digits.end()).c_str(), nullptr, 10);
    if (n > 32767)
        return false;
    value = static_cast<int16_t>(n);
    return true;
}

// ---------------------------------------------------------------------------
// Aggregate suffixes

int16_t parseScope(RFExprCompiler* c, bool& crosstab)
{
    crosstab = false;
    RFExprTokens& t = *c->tokens;
    if (t.peekKind() != TK_NAME)
        return RF_SCOPE_ALL;
    if (!rfExprTakeWord(c, u"for")) {
        c->setError(RFMSG_NOT_VALID);
        return RF_SCOPE_ERROR;
    }
    std::u16string word;
    if (t.get(TK_NAME, word)) {
        if (rfExprCompareNoCase(word.c_str(), u"all") == 0)
            return RF_SCOPE_ALL;
        if (rfExprCompareNoCase(word.c_str(), u"page") == 0)
            return RF_SCOPE_PAGE;
        if (rfExprCompareNoCase(word.c_str(), u"graph") == 0 ||
            rfExprCompareNoCase(word.c_str(), u"object") == 0)
            return RF_SCOPE_OBJECT;
        if (rfExprCompareNoCase(word.c_str(), u"crosstab") == 0) {
            crosstab = true;
            return RF_SCOPE_OBJECT;
        }
        if (rfExprCompareNoCase(word.c_str(), u"group") != 0) {
            c->setError(RFMSG_NOT_VALID);
            return RF_SCOPE_ERROR;
        }
    }
    int16_t level = 0;
    if (!parseInteger(c, level) || level < 1 || level > c->symbols->groupCount) {
        c->setError(RFMSG_BAD_GROUP_LEVEL);
        return RF_SCOPE_ERROR;
    }
    return static_cast<int16_t>(level - 1);
}

// The distinct list, or null; `valid` says whether the suffix was valid.
RFExprDistinct* parseDistinct(RFExprCompiler* c, bool& valid)
{
    valid = true;
    if (c->tokens->peekKind() != TK_NAME)
        return nullptr;
    if (!rfExprTakeWord(c, u"distinct")) {
        valid = false;
        return nullptr;
    }
    std::vector<RFExprNode*> nodes;
    for (;;) {
        RFExprNode* node = rfExprParse(c);
        if (!node)
            break;
        const int16_t type = rfExprResultType(node);
        if (type != RFT_STRING && type != RFT_NUMBER && type != RFT_TIME && type != RFT_DATE &&
            type != RFT_DECIMAL) {
            valid = false;
            return nullptr;
        }
        nodes.push_back(node);
        if (!takeComma(c))
            break;
    }
    if (c->failed() || nodes.size() > 65535) {
        valid = false;
        return nullptr;
    }
    auto* list = static_cast<RFExprDistinct*>(
        c->alloc(sizeof(RFExprDistinct) + nodes.size() * sizeof(RFExprDistinctEntry)));
    list->count = static_cast<uint16_t>(nodes.size());
    list->entries = rfExprTail<RFExprDistinctEntry>(list);
    for (size_t i = 0; i < nodes.size(); ++i)
        list->entries[i] = {nodes[i], rfExprResultType(nodes[i])};
    return list;
}

// The aggregated expression: of number type when `number` is set, without
// aggregates.
RFExprNode* aggregateExpression(RFExprCompiler* c, bool number)
{
    RFExprNode* node = rfExprParse(c);
    if (!node)
        return nullptr;
    if (number && !numeric(rfExprResultType(node))) {
        c->setError(RFMSG_EXPECT_NUMBER);
        return nullptr;
    }
    if (rfExprHasAggregate(node)) {
        c->setError(RFMSG_NESTED_AGGREGATE);
        return nullptr;
    }
    return node;
}

int16_t typedAggregateKind(int16_t kind, int16_t type)
{
    struct Variant {
        int16_t base, string, time, date, decimal;
    };
    static const Variant kVariants[] = {
        {55, 56, 58, 57, 325},
        {71, 72, 74, 73, 326},
        {75, 76, 78, 77, 320},
        {83, 84, 86, 85, 315},
        {87, 88, 90, 89, 316},
        {209, 210, 212, 211, 319},
        {213, 214, 216, 215, 321},
        {53, 53, 53, 53, 300},
        {54, 54, 54, 54, 302},
        {59, 59, 59, 59, 303},
        {173, 173, 173, 173, 306},
        {174, 174, 174, 174, 307},
        {218, 218, 218, 218, 308},
        {217, 217, 217, 217, 309},
    };
    for (const Variant& v : kVariants) {
        if (v.base != kind)
            continue;
        switch (type) {
        case RFT_STRING:
            return v.string;
        case RFT_TIME:
            return v.time;
        case RFT_DATE:
            return v.date;
        case RFT_DECIMAL:
            return v.decimal;
        default:
            return v.base;
        }
    }
    return kind;
}

RFExprAggregate* aggregateNode(RFExprCompiler* c, int16_t kind, RFExprNode* expression,
    int16_t scope, RFExprDistinct* distinct)
{
    auto* n = c->node<RFExprAggregate>(kind);
    n->expression = expression;
    n->scope = scope;
    n->distinct = distinct;
    return n;
}

RFExprNode* parseAggregate(RFExprCompiler* c, Form form, int16_t kind)
{
    bool crosstab = false, valid = true;
    switch (form) {
    case Form::Aggregate:
    case Form::AnyAggregate: {
        RFExprNode* expression = aggregateExpression(c, form == Form::Aggregate);
        if (!expression)
            return nullptr;
        const int16_t scope = parseScope(c, crosstab);
        if (scope == RF_SCOPE_ERROR)
            return nullptr;
        RFExprDistinct* distinct = parseDistinct(c, valid);
        if (!valid)
            return nullptr;
        return aggregateNode(
            c, typedAggregateKind(kind, rfExprResultType(expression)), expression, scope, distinct);
    }
    case Form::Ranked: {
        RFExprNode* value = aggregateExpression(c, false);
        if (!value)
            return nullptr;
        if (!takeComma(c)) {
            c->setError(RFMSG_COMMA);
            return nullptr;
        }
        RFExprNode* rank = aggregateExpression(c, false);
        if (!rank)
            return nullptr;
        if (!takeComma(c)) {
            c->setError(RFMSG_COMMA);
            return nullptr;
        }
        RFExprNode* count = rfExprParse(c);
        if (!count)
            return nullptr;
        const int16_t scope = parseScope(c, crosstab);
        if (scope == RF_SCOPE_ERROR)
            return nullptr;
        RFExprDistinct* distinct = parseDistinct(c, valid);
        if (!valid)
            return nullptr;
        auto* n = c->node<RFExprRankedAggregate>(typedAggregateKind(kind, rfExprResultType(value)));
        n->expression = value;
        n->distinct = distinct;
        n->scope = scope;
        n->rank = rank;
        n->count = count;
        return n;
    }
    case Form::Percent: {
        RFExprNode* expression = aggregateExpression(c, true);
        if (!expression)
            return nullptr;
        const int16_t scope = parseScope(c, crosstab);
        if (scope == RF_SCOPE_ERROR)
            return nullptr;
        if (crosstab) {
            c->setError(RFMSG_PERCENT_CROSSTAB);
            return nullptr;
        }
        RFExprDistinct* distinct = parseDistinct(c, valid);
        if (!valid)
            return nullptr;
        const bool decimal = rfExprResultType(expression) == RFT_DECIMAL;
        RFExprAggregate* sum =
            aggregateNode(c, decimal ? RFK_SUM_DECIMAL : RFK_SUM, expression, scope, distinct);
        sum->borrowed = 1;
        return binary(c, RFK_DIVIDE, expression, sum);
    }
    case Form::CumulativePercent: {
        RFExprNode* expression = aggregateExpression(c, true);
        if (!expression)
            return nullptr;
        const int16_t scope = parseScope(c, crosstab);
        if (scope == RF_SCOPE_ERROR)
            return nullptr;
        const bool decimal = rfExprResultType(expression) == RFT_DECIMAL;
        RFExprAggregate* running = aggregateNode(c,
            decimal ? RFK_CUMULATIVE_SUM_DECIMAL : RFK_CUMULATIVE_SUM, expression, scope, nullptr);
        RFExprAggregate* sum =
            aggregateNode(c, decimal ? RFK_SUM_DECIMAL : RFK_SUM, expression, scope, nullptr);
        sum->borrowed = 1;
        return binary(c, RFK_DIVIDE, running, sum);
    }
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// case()

int16_t caseTestKind(const std::u16string& op)
{
    static const std::pair<const char16_t*, int16_t> kTests[] = {
        {u"=", RFK_CASE_IS_EQ},
        {u">=", RFK_CASE_IS_GE},
        {u">", RFK_CASE_IS_GT},
        {u"<=", RFK_CASE_IS_LE},
        {u"<", RFK_CASE_IS_LT},
        {u"<>", RFK_CASE_IS_NE},
    };
    for (const auto& [text, kind] : kTests)
        if (op == text)
            return kind;
    return -1;
}

bool sameOrNumeric(int16_t a, int16_t b) { return a == b || (numeric(a) && numeric(b)); }

// One "when" list: items separated by ",".
RFExprNode* parseWhenList(RFExprCompiler* c, int16_t selectorType)
{
    std::vector<RFExprNode*> items;
    int16_t listType = RFT_UNDETERMINED;
    do {
        RFExprNode* item;
        if (rfExprTakeWord(c, u"is")) {
            std::u16string op;
            const int16_t kind = c->tokens->get(TK_OPERATOR, op) ? caseTestKind(op) : int16_t(-1);
            if (kind < 0) {
                c->setError(RFMSG_NOT_VALID);
                return nullptr;
            }
            RFExprNode* value = rfExprParse(c);
            if (!value)
                return nullptr;
            item = unary(c, kind, value);
        } else {
            item = rfExprParse(c);
            if (!item)
                return nullptr;
            if (rfExprTakeWord(c, u"to")) {
                RFExprNode* high = rfExprParse(c);
                if (!high)
                    return nullptr;
                if (rfExprResultType(item) != rfExprResultType(high)) {
                    c->setError(RFMSG_NOT_VALID);
                    return nullptr;
                }
                item = binary(c, RFK_CASE_RANGE, item, high);
            }
        }
        const int16_t type = rfExprResultType(item);
        if (items.empty())
            listType = type;
        else if (type != listType) {
            c->setError(RFMSG_NOT_VALID);
            return nullptr;
        }
        items.push_back(item);
    } while (takeComma(c));
    if (!sameOrNumeric(listType, selectorType) || items.size() > 65535) {
        c->setError(RFMSG_NOT_VALID);
        return nullptr;
    }
    RFExprNode** array = nullptr;
    auto* list = c->nodeWithArray<RFExprValueList>(RFK_VALUE_LIST, items, array);
    list->elements = array;
    list->count = static_cast<uint16_t>(items.size());
    list->elementType = listType;
    return list;
}

RFExprNode* parseCase(RFExprCompiler* c)
{
    RFExprNode* selector = rfExprParse(c);
    if (!selector)
        return nullptr;
    const int16_t selectorType = rfExprResultType(selector);
    std::vector<RFExprNode*> pairs;
    int16_t resultType = RFT_UNDETERMINED;
    bool mixed = false, first = true;
    auto addResult = [&](RFExprNode* result) {
        const int16_t type = rfExprResultType(result);
        if (first) {
            first = false;
            resultType = type;
            return true;
        }
        if (type == resultType)
            return true;
        if (numeric(type) && numeric(resultType)) {
            mixed = true;
            return true;
        }
        c->setError(RFMSG_BAD_ARGUMENT);
        return false;
    };
    while (rfExprTakeWord(c, u"when")) {
        RFExprNode* list = parseWhenList(c, selectorType);
        if (!list)
            return nullptr;
        if (!rfExprTakeWord(c, u"then")) {
            c->setError(RFMSG_BAD_ARGUMENT);
            return nullptr;
        }
        RFExprNode* result = rfExprParse(c);
        if (!result || !addResult(result))
            return nullptr;
        pairs.push_back(list);
        pairs.push_back(result);
    }
    if (pairs.empty() || pairs.size() / 2 > 65535) {
        c->setError(RFMSG_BAD_ARGUMENT);
        return nullptr;
    }
    RFExprNode* elseNode = nullptr;
    if (rfExprTakeWord(c, u"else")) {
        elseNode = rfExprParse(c);
        if (!elseNode || !addResult(elseNode))
            return nullptr;
    }
    int16_t kind;
    switch (resultType) {
    case RFT_STRING:
        kind = RFK_CASE_STRING;
        break;
    case RFT_NUMBER:
        kind = RFK_CASE_NUMBER;
        break;
    case RFT_TIME:
        kind = RFK_CASE_TIME;
        break;
    case RFT_DATE:
        kind = RFK_CASE_DATE;
        break;
    case RFT_DECIMAL:
        kind = mixed ? RFK_CASE_NUMBER : RFK_CASE_DECIMAL;
        break;
    default:
        c->setError(RFMSG_BAD_ARGUMENT);
        return nullptr;
    }
    RFExprNode** array = nullptr;
    auto* n = c->nodeWithArray<RFExprCase>(kind, pairs, array);
    n->pairs = array;
    n->selector = selector;
    n->elseNode = elseNode;
    n->pairCount = static_cast<uint16_t>(pairs.size() / 2);
    n->selectorType = selectorType;
    return n;
}

// ---------------------------------------------------------------------------
// The argument forms

RFExprNode* parseCrosstab(RFExprCompiler* c, int16_t kind)
{
    int16_t n = 0;
    if (!parseInteger(c, n))
        return nullptr;
    if (!takeComma(c)) {
        auto* node = c->node<RFExprCrosstab1>(kind);
        node->n = n;
        return node;
    }
    int16_t m = 0;
    std::u16string text;
    if (!parseInteger(c, m) || !takeComma(c) || !c->tokens->get(TK_STRING, text))
        return nullptr;
    int16_t threeKind = static_cast<int16_t>(kind + 37);
    switch (kind) {
    case 313:
        threeKind = 327;
        break;
    case 314:
        threeKind = 328;
        break;
    case 312:
        threeKind = 329;
        break;
    case 311:
        threeKind = 330;
        break;
    default:
        break;
    }
    auto* node = c->node<RFExprCrosstab3>(threeKind);
    node->n = n;
    node->m = m;
    node->text = c->text(text);
    return node;
}

RFExprNode* parseForm(RFExprCompiler* c, Form form, int16_t kind)
{
    RFExprNode *a = nullptr, *b = nullptr, *d = nullptr, *e = nullptr;
    switch (form) {
    case Form::OneString:
        return (a = arg(c, RFT_STRING, false)) ? unary(c, kind, a) : nullptr;
    case Form::OneNumber:
        if (!(a = arg(c, RFT_NUMBER, false)))
            return nullptr;
        if (kind == 138 && rfExprResultType(a) == RFT_DECIMAL)
            kind = 310;
        return unary(c, kind, a);
    case Form::StringNumber:
    case Form::StringNumberOnly:
        if (!(a = arg(c, RFT_STRING, false)) ||
            !(b = arg(c, RFT_NUMBER, true, form == Form::StringNumberOnly)))
            return nullptr;
        return binary(c, kind, a, b);
    case Form::Mid:
        if (!(a = arg(c, RFT_STRING, false)) || !(b = arg(c, RFT_NUMBER, true, true)) ||
            !optionalNumber(c, d))
            return nullptr;
        return ternary(c, kind, a, b, d);
    case Form::Pos:
        if (!(a = arg(c, RFT_STRING, false)) || !(b = arg(c, RFT_STRING, true)) ||
            !optionalNumber(c, d))
            return nullptr;
        return ternary(c, kind, a, b, d);
    case Form::Replace:
        if (!(a = arg(c, RFT_STRING, false)) || !(b = arg(c, RFT_NUMBER, true, true)) ||
            !(d = arg(c, RFT_NUMBER, true, true)) || !(e = arg(c, RFT_STRING, true)))
            return nullptr;
        return quad(c, kind, a, b, d, e);
    case Form::TwoNumbers:
        if (!(a = arg(c, RFT_NUMBER, false)) || !(b = arg(c, RFT_NUMBER, true)))
            return nullptr;
        if (kind == 115 && rfExprResultType(a) == RFT_DECIMAL && rfExprResultType(b) == RFT_DECIMAL)
            kind = 324;
        return binary(c, kind, a, b);
    case Form::OneDate:
        return (a = arg(c, RFT_DATE, false)) ? unary(c, kind, a) : nullptr;
    case Form::DateDate:
        if (!(a = arg(c, RFT_DATE, false)) || !(b = arg(c, RFT_DATE, true)))
            return nullptr;
        return binary(c, kind, a, b);
    case Form::DateNumber:
        if (!(a = arg(c, RFT_DATE, false)) || !(b = arg(c, RFT_NUMBER, true)))
            return nullptr;
        return binary(c, kind, a, b);
    case Form::TimeNumber:
        if (!(a = arg(c, RFT_TIME, false)) || !(b = arg(c, RFT_NUMBER, true)))
            return nullptr;
        return binary(c, kind, a, b);
    case Form::TimeTime:
        if (!(a = arg(c, RFT_TIME, false)) || !(b = arg(c, RFT_TIME, true)))
            return nullptr;
        return binary(c, kind, a, b);
    case Form::TimeOrDate: {
        if (!(a = rfExprParse(c)))
            return nullptr;
        const int16_t type = rfExprResultType(a);
        if (type != RFT_TIME && type != RFT_DATE) {
            c->setError(RFMSG_EXPECT_TIME);
            return nullptr;
        }
        return unary(c, kind, a);
    }
    case Form::None:
        return c->node<RFExprNode>(kind);
    case Form::GetRow:
        return c->node<RFExprRowOffset>(kind);
    case Form::String: {
        if (!(a = rfExprParse(c)))
            return nullptr;
        if (takeComma(c) && !(b = arg(c, RFT_STRING, false)))
            return nullptr;
        switch (rfExprResultType(a)) {
        case RFT_STRING:
            kind = 180;
            break;
        case RFT_TIME:
            kind = 141;
            break;
        case RFT_DATE:
            kind = 140;
            break;
        case RFT_DECIMAL:
            kind = 332;
            break;
        default:
            break;
        }
        return binary(c, kind, a, b);
    }
    case Form::If: {
        if (!(a = arg(c, RFT_BOOLEAN, false)))
            return nullptr;
        if (!takeComma(c)) {
            c->setError(RFMSG_COMMA);
            return nullptr;
        }
        if (!(b = rfExprParse(c)))
            return nullptr;
        if (!takeComma(c)) {
            c->setError(RFMSG_COMMA);
            return nullptr;
        }
        if (!(d = rfExprParse(c)))
            return nullptr;
        const int16_t t1 = rfExprResultType(b), t2 = rfExprResultType(d);
        if (!sameOrNumeric(t1, t2)) {
            c->setError(RFMSG_IF_TYPES);
            return nullptr;
        }
        if (t1 == t2) {
            switch (t1) {
            case RFT_STRING:
                kind = 144;
                break;
            case RFT_DECIMAL:
                kind = 318;
                break;
            case RFT_PICTURE:
                kind = 145;
                break;
            case RFT_TIME:
                kind = 203;
                break;
            case RFT_DATE:
                kind = 202;
                break;
            default:
                break;
            }
        }
        return ternary(c, kind, a, b, d);
    }
    case Form::Match:
        if (!(a = arg(c, RFT_STRING, false)) || !(b = arg(c, RFT_STRING, true)))
            return nullptr;
        return binary(c, kind, a, b);
    case Form::IsNull: {
        if (!(a = rfExprParse(c)))
            return nullptr;
        const int16_t type = rfExprResultType(a);
        if (type == RFT_STRING)
            kind = 152;
        else if (type == RFT_DATE || type == RFT_TIME)
            kind = 153;
        return unary(c, kind, a);
    }
    case Form::OptionalNumber:
        if (c->tokens->peekKind() != TK_RPAREN && !(a = arg(c, RFT_NUMBER, false, true)))
            return nullptr;
        return unary(c, kind, a);
    case Form::ProfileString:
    case Form::ProfileInt:
        if (!(a = arg(c, RFT_STRING, false)) || !(b = arg(c, RFT_STRING, true)) ||
            !(d = arg(c, RFT_STRING, true)))
            return nullptr;
        e = form == Form::ProfileInt ? arg(c, RFT_NUMBER, true, true) : arg(c, RFT_STRING, true);
        return e ? quad(c, kind, a, b, d, e) : nullptr;
    case Form::Date: {
        if (!(a = rfExprParse(c)))
            return nullptr;
        const int16_t type = rfExprResultType(a);
        if (type == RFT_STRING)
            return unary(c, 160, a);
        if (type == RFT_DATE)
            return unary(c, 176, a);
        if (type != RFT_NUMBER || !(b = arg(c, RFT_NUMBER, true, true)) ||
            !(d = arg(c, RFT_NUMBER, true, true)))
            return nullptr;
        return ternary(c, 177, a, b, d);
    }
    case Form::DateTime: {
        if (!(a = rfExprParse(c)))
            return nullptr;
        const int16_t type = rfExprResultType(a);
        if (type == RFT_STRING)
            return unary(c, 161, a);
        if (type != RFT_DATE)
            return nullptr;
        if (takeComma(c) && !(b = arg(c, RFT_TIME, false)))
            return nullptr;
        return binary(c, 179, a, b);
    }
    case Form::Time: {
        if (!(a = rfExprParse(c)))
            return nullptr;
        const int16_t type = rfExprResultType(a);
        if (type == RFT_STRING)
            return unary(c, 162, a);
        if (type == RFT_DATE)
            return unary(c, 178, a);
        return nullptr;
    }
    case Form::LookupDisplay:
        return (a = rfExprParseColumnRef(c)) ? unary(c, kind, a) : nullptr;
    case Form::Rgb:
        if (!(a = arg(c, RFT_NUMBER, false)) || !(b = arg(c, RFT_NUMBER, true)) ||
            !(d = arg(c, RFT_NUMBER, true)))
            return nullptr;
        return ternary(c, kind, a, b, d);
    case Form::IsExpanded:
        if (!(a = arg(c, RFT_NUMBER, false, true)) || !(b = arg(c, RFT_NUMBER, true, true)))
            return nullptr;
        return binary(c, kind, a, b);
    case Form::Crosstab:
        return parseCrosstab(c, kind);
    case Form::Case:
        return parseCase(c);
    case Form::Aggregate:
    case Form::AnyAggregate:
    case Form::Ranked:
    case Form::Percent:
    case Form::CumulativePercent:
        return parseAggregate(c, form, kind);
    case Form::Rejected:
        return nullptr;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Host calls

int16_t hostTypeOf(int16_t type)
{
    switch (type) {
    case RFT_NUMBER:
        return RF_HOSTTYPE_NUMBER;
    case RFT_BOOLEAN:
        return RF_HOSTTYPE_BOOLEAN;
    case RFT_TIME:
        return RF_HOSTTYPE_TIME;
    case RFT_DATE:
        return RF_HOSTTYPE_DATE;
    case RFT_DECIMAL:
        return RF_HOSTTYPE_DECIMAL;
    default:
        return RF_HOSTTYPE_STRING;
    }
}

int16_t hostCallKind(int16_t resultType)
{
    switch (resultType) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 9:
    case 10:
    case 21:
        return RFK_HOST_NUMBER;
    case 5:
        return RFK_HOST_DECIMAL;
    case 6:
    case 18:
        return RFK_HOST_STRING;
    case 7:
        return RFK_HOST_BOOLEAN;
    case 12:
    case 14:
        return RFK_HOST_DATE;
    case 13:
        return RFK_HOST_TIME;
    default:
        return -1;
    }
}

RFExprNode* parseHostCall(RFExprCompiler* c, const std::u16string& name)
{
    RFExprTokens& t = *c->tokens;
    if (!t.get(TK_LPAREN)) {
        t.pushBack(TK_NAME, name);
        return nullptr;
    }
    std::u16string lowerName = name.substr(0, 150);
    CharLowerW(lowerName.data());
    std::vector<RFExprNode*> args;
    for (;;) {
        RFExprNode* node = rfExprParse(c);
        if (!node)
            break;
        args.push_back(node);
        if (!takeComma(c))
            break;
    }
    if (c->failed())
        return nullptr;
    if (!t.get(TK_RPAREN)) {
        c->setError(RFMSG_CLOSE_AFTER_FUNCTION);
        return nullptr;
    }
    RFExprSymbols* s = c->symbols;
    if (!s->resolver || args.size() > 32767)
        return nullptr;
    std::vector<int16_t> types;
    for (RFExprNode* node : args)
        types.push_back(hostTypeOf(rfExprResultType(node)));
    int16_t resultType = 0;
    if (!s->resolver(s->resolverContext, lowerName.c_str(), static_cast<int16_t>(args.size()),
            types.empty() ? nullptr : types.data(), &resultType))
        return nullptr;
    const int16_t kind = hostCallKind(resultType);
    if (kind < 0) {
        c->setError(RFMSG_BAD_ARGUMENT);
        return nullptr;
    }
    RFExprNode** array = nullptr;
    auto* n = c->nodeWithArray<RFExprHostCall>(kind, args, array);
    n->args = array;
    n->name = c->text(lowerName);
    n->count = static_cast<uint16_t>(args.size());
    return n;
}

bool hostCallsBarred(const RFExprSymbols* s)
{
    return s->hostArgumentCount > 0 && s->hostArguments[0].type == 3 && s->hostArguments[0].name &&
        std::u16string_view(s->hostArguments[0].name) == u"RFD";
}

}  // namespace

int16_t rfExprFunctionKind(const std::u16string& name)
{
    int32_t count = 0;
    const RFExprFunction* table = rfExprFunctions(&count);
    const RFExprFunction* found =
        rfExprFindNoCase(table, static_cast<size_t>(count), name.c_str(), &RFExprFunction::name);
    return found ? found->kind : RFK_CELL_ANY;
}

RFExprNode* rfExprParseCall(RFExprCompiler* c, const std::u16string& name)
{
    if (c->failed())
        return nullptr;
    const int16_t kind = rfExprFunctionKind(name);
    if (kind == RFK_CELL_ANY) {
        if (hostCallsBarred(c->symbols)) {
            c->tokens->pushBack(TK_NAME, name);
            return nullptr;
        }
        return parseHostCall(c, name);
    }
    if (!c->tokens->get(TK_LPAREN)) {
        c->setError(RFMSG_PAREN_AFTER_FUNCTION);
        return nullptr;
    }
    RFExprNode* node = parseForm(c, formOf(kind), kind);
    if (!node) {
        c->setError(RFMSG_BAD_ARGUMENT);
        return nullptr;
    }
    if (!c->tokens->get(TK_RPAREN)) {
        c->setError(RFMSG_CLOSE_AFTER_FUNCTION);
        return nullptr;
    }
    return node;
}
