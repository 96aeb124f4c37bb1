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

// Turns a function name and its parenthesised arguments into one typed expression node. Control
// enters at rfExprParseCall: a built-in name supplies an argument form and a base kind, parseForm
// picks the parser for that form, and the parser chooses the final kind from the result types of
// the parsed arguments; other names go to rfExprHostCall. The compiler object passed through every
// parser holds the shared token stream, the error state and the node storage, so operands must be
// parsed in source order. A null node means the parse did not succeed, and many parsers leave it
// to rfExprParseCall to report that.
bool numeric(int16_t t) { return t == RFT_NUMBER || t == RFT_DECIMAL; }

bool takeComma(RFExprCompiler* c) { return rfExprTakeWord(c, u",", TK_OPERATOR); }

using F = RFArgForm;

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

// The comma flag is for a separator that is still to be read. Callers that have already taken it
// with takeComma, as for an optional argument, pass false.
RFExprNode* arg(RFExprCompiler* c, int16_t type, bool comma, bool numberOnly = false)
{
    return rfExprParseTypedArg(c, type, comma, numberOnly);
}

// Reads a literal from 0 to 32767, not an expression. On failure value keeps what the caller put
// there.
bool parseInteger(RFExprCompiler* c, int16_t& value)
{
    std::u16string digits;
    // Five digits at most keep strtol within a 32-bit long, since 99999 fits; the range test below
    // then refuses 32768 to 99999. The limit counts characters, so 000012 is refused although its
    // value is small.
    if (!c->tokens->get(TK_INTEGER, digits) || digits.size() > 5)
        return false;
    const long n = std::strtol(std::string(digits.begin(), digits.end()).c_str(), nullptr, 10);
    if (n > 32767)
        return false;
    value = static_cast<int16_t>(n);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Aggregate suffixes

int16_t rfExprParseScope(RFExprCompiler* c, bool& crosstab)
{
    crosstab = false;
    RFExprTokens& t = *c->tokens;
    // Without a name token there is no suffix and the scope is the whole report. Any name here
    // must be "for", so a distinct list can follow only a written scope: "x for all distinct y"
    // parses, while "x distinct y" is an error.
    if (t.peekKind() != TK_NAME)
        return RF_SCOPE_ALL;
    if (!rfExprTakeWord(c, u"for")) {
        c->setError(RFMSG_NOT_VALID);
        return RF_SCOPE_ERROR;
    }
    std::u16string word;
    // When no name follows "for", control falls through to the level number, which makes the word
    // "group" optional.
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
    // The level is checked against the groups the report has: with groupCount 3, levels 1 to 3
    // pass and 0 or 4 are errors.
    if (!parseInteger(c, level) || level < 1 || level > c->symbols->groupCount) {
        c->setError(RFMSG_BAD_GROUP_LEVEL);
        return RF_SCOPE_ERROR;
    }
    return static_cast<int16_t>(level - 1);
}

// A null result has two meanings that valid tells apart: true means no distinct list was written,
// false means the list is wrong. Callers must test valid rather than the pointer. A wrong word or
// an unsuitable type sets no error here, so the message comes from the caller.
RFExprDistinct* rfExprParseDistinct(RFExprCompiler* c, bool& valid)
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
        // A null node only ends the loop; the failed() test after it decides whether that was an
        // error.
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
    // The count is stored in 16 bits, so a longer list would wrap to a smaller count if it were
    // let through.
    if (c->failed() || nodes.size() > 65535) {
        valid = false;
        return nullptr;
    }
    // Header and entries share one block: the entries start right behind the header, so the size
    // must cover both. Each entry keeps its expression's type, so that a reader of the list need
    // not work it out again.
    auto* list = static_cast<RFExprDistinct*>(
        c->alloc(sizeof(RFExprDistinct) + nodes.size() * sizeof(RFExprDistinctEntry)));
    list->count = static_cast<uint16_t>(nodes.size());
    list->entries = rfExprTail<RFExprDistinctEntry>(list);
    for (size_t i = 0; i < nodes.size(); ++i)
        list->entries[i] = {nodes[i], rfExprResultType(nodes[i])};
    return list;
}

namespace {

// The aggregated expression: of number type when `number` is set, without
// aggregates.
RFExprNode* aggregateExpression(RFExprCompiler* c, bool number)
{
    RFExprNode* node = rfExprParse(c);
    if (!node)
        return nullptr;
    // Decimals count as numbers here; typedAggregateKind later gives them the decimal variant.
    if (number && !numeric(rfExprResultType(node))) {
        c->setError(RFMSG_EXPECT_NUMBER);
        return nullptr;
    }
    // An aggregate inside an aggregate is refused at compile time, at any depth that
    // rfExprHasAggregate finds.
    if (rfExprHasAggregate(node)) {
        c->setError(RFMSG_NESTED_AGGREGATE);
        return nullptr;
    }
    return node;
}

// Maps a base kind to the variant for the operand's type: RFK_MAX over a date becomes
// RFK_MAX_DATE, and over a number or a boolean it stays RFK_MAX. A kind without a row is returned
// as it came.
int16_t typedAggregateKind(int16_t kind, int16_t type)
{
    struct Variant {
        int16_t base, string, time, date, decimal;
    };
    // Rows that repeat the base kind have a variant for decimals only. A new aggregate with typed
    // variants needs a row here, otherwise its nodes keep the base kind for every operand type.
    static const Variant kVariants[] = {
        {RFK_COUNT, RFK_COUNT_STRING, RFK_COUNT_TIME, RFK_COUNT_DATE, RFK_COUNT_DECIMAL},
        {RFK_FIRST, RFK_FIRST_STRING, RFK_FIRST_TIME, RFK_FIRST_DATE, RFK_FIRST_DECIMAL},
        {RFK_LAST, RFK_LAST_STRING, RFK_LAST_TIME, RFK_LAST_DATE, RFK_LAST_DECIMAL},
        {RFK_MAX, RFK_MAX_STRING, RFK_MAX_TIME, RFK_MAX_DATE, RFK_MAX_DECIMAL},
        {RFK_MIN, RFK_MIN_STRING, RFK_MIN_TIME, RFK_MIN_DATE, RFK_MIN_DECIMAL},
        {RFK_LARGE, RFK_LARGE_STRING, RFK_LARGE_TIME, RFK_LARGE_DATE, RFK_LARGE_DECIMAL},
        {RFK_SMALL, RFK_SMALL_STRING, RFK_SMALL_TIME, RFK_SMALL_DATE, RFK_SMALL_DECIMAL},
        {RFK_SUM, RFK_SUM, RFK_SUM, RFK_SUM, RFK_SUM_DECIMAL},
        {RFK_AVG, RFK_AVG, RFK_AVG, RFK_AVG, RFK_AVG_DECIMAL},
        {RFK_CUMULATIVE_SUM, RFK_CUMULATIVE_SUM, RFK_CUMULATIVE_SUM, RFK_CUMULATIVE_SUM,
            RFK_CUMULATIVE_SUM_DECIMAL},
        {RFK_VAR, RFK_VAR, RFK_VAR, RFK_VAR, RFK_VAR_DECIMAL},
        {RFK_VARP, RFK_VARP, RFK_VARP, RFK_VARP, RFK_VARP_DECIMAL},
        {RFK_MODE, RFK_MODE, RFK_MODE, RFK_MODE, RFK_MODE_DECIMAL},
        {RFK_MEDIAN, RFK_MEDIAN, RFK_MEDIAN, RFK_MEDIAN, RFK_MEDIAN_DECIMAL},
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

// The suffixes are read in a fixed order, scope before distinct list, after the last argument. The
// closing parenthesis is left for rfExprParseCall, so anything a form does not read, such as a
// distinct list after CumulativePercent, makes that check fail.
RFExprNode* parseAggregate(RFExprCompiler* c, F form, int16_t kind)
{
    bool crosstab = false, valid = true;
    switch (form) {
    case F::Aggregate:
    case F::AnyAggregate: {
        // Only the Aggregate form insists on a numeric operand; AnyAggregate takes other types
        // too, and the typed kind chosen below tells them apart.
        RFExprNode* expression = aggregateExpression(c, form == F::Aggregate);
        if (!expression)
            return nullptr;
        const int16_t scope = rfExprParseScope(c, crosstab);
        if (scope == RF_SCOPE_ERROR)
            return nullptr;
        RFExprDistinct* distinct = rfExprParseDistinct(c, valid);
        if (!valid)
            return nullptr;
        return aggregateNode(
            c, typedAggregateKind(kind, rfExprResultType(expression)), expression, scope, distinct);
    }
    case F::Ranked: {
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
        // Value and rank may not contain aggregates, but the count is parsed as an ordinary
        // expression and is not held to that rule.
        RFExprNode* count = rfExprParse(c);
        if (!count)
            return nullptr;
        const int16_t scope = rfExprParseScope(c, crosstab);
        if (scope == RF_SCOPE_ERROR)
            return nullptr;
        RFExprDistinct* distinct = rfExprParseDistinct(c, valid);
        if (!valid)
            return nullptr;
        // The variant follows the type of the value that is returned, not that of the rank it is
        // ordered by.
        auto* n = c->node<RFExprRankedAggregate>(typedAggregateKind(kind, rfExprResultType(value)));
        n->expression = value;
        n->distinct = distinct;
        n->scope = scope;
        n->rank = rank;
        n->count = count;
        return n;
    }
    case F::Percent: {
        RFExprNode* expression = aggregateExpression(c, true);
        if (!expression)
            return nullptr;
        const int16_t scope = rfExprParseScope(c, crosstab);
        if (scope == RF_SCOPE_ERROR)
            return nullptr;
        // This is the only form that reads the crosstab flag; the others treat that scope like any
        // object scope.
        if (crosstab) {
            c->setError(RFMSG_PERCENT_CROSSTAB);
            return nullptr;
        }
        RFExprDistinct* distinct = rfExprParseDistinct(c, valid);
        if (!valid)
            return nullptr;
        const bool decimal = rfExprResultType(expression) == RFT_DECIMAL;
        // There is no percent kind: the form becomes the row's value divided by its sum over the
        // scope. A value of 25 where the sum is 200 gives 0.125, a fraction and not 12.5.
        RFExprAggregate* sum =
            aggregateNode(c, decimal ? RFK_SUM_DECIMAL : RFK_SUM, expression, scope, distinct);
        // The same expression node hangs in the tree twice, as the dividend and under the sum. The
        // flag marks the sum's link as the second one, so code that walks or releases the tree can
        // tell which link owns the node.
        sum->borrowed = 1;
        return binary(c, RFK_DIVIDE, expression, sum);
    }
    case F::CumulativePercent: {
        RFExprNode* expression = aggregateExpression(c, true);
        if (!expression)
            return nullptr;
        const int16_t scope = rfExprParseScope(c, crosstab);
        if (scope == RF_SCOPE_ERROR)
            return nullptr;
        const bool decimal = rfExprResultType(expression) == RFT_DECIMAL;
        // The running sum is divided by the full sum over the same scope. For rows 10, 30 and 60
        // the results are 0.1, 0.4 and 1.0. Both sums use one expression node, and the full sum is
        // the one marked as borrowing it.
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

// The looser type rule, where number and decimal may mix. It is used for a selector against its
// lists and for the branches of if(); items within one list must match exactly.
bool sameOrNumeric(int16_t a, int16_t b) { return a == b || (numeric(a) && numeric(b)); }

// One "when" list: items separated by ",".
RFExprNode* parseWhenList(RFExprCompiler* c, int16_t selectorType)
{
    std::vector<RFExprNode*> items;
    int16_t listType = RFT_UNDETERMINED;
    do {
        RFExprNode* item;
        // An item has one of three shapes: "is" with an operator and a value, a range "low to
        // high", or a plain value. The first two are wrapped in a node whose kind holds the test,
        // while a plain value stays as it was parsed.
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
                // The ends of a range must have exactly the same type, so a number and a decimal
                // cannot be combined here.
                if (rfExprResultType(item) != rfExprResultType(high)) {
                    c->setError(RFMSG_NOT_VALID);
                    return nullptr;
                }
                item = binary(c, RFK_CASE_RANGE, item, high);
            }
        }
        // The first item sets the type of the list and the rest must repeat it, because the list
        // node stores a single elementType for all its items.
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

// Parses a selector, one or more "when ... then ..." pairs and an optional "else". The kind of the
// node follows the type of the results, while the selector's type is stored beside it, since the
// two are independent: a numeric selector may choose among strings.
RFExprNode* parseCase(RFExprCompiler* c)
{
    RFExprNode* selector = rfExprParse(c);
    if (!selector)
        return nullptr;
    const int16_t selectorType = rfExprResultType(selector);
    std::vector<RFExprNode*> pairs;
    int16_t resultType = RFT_UNDETERMINED;
    bool mixed = false, first = true;
    // Checks each result, the else value included, against the first one. Number and decimal may
    // mix, which is recorded in mixed; any other difference is an error.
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
        // Lists and results alternate in one array: pair i has its list at 2*i and its result at
        // 2*i + 1. That is why pairCount is half the array's size.
        pairs.push_back(list);
        pairs.push_back(result);
    }
    // At least one pair is needed. With the most allowed, 65535, the indexes run from 0 to 65534,
    // so rfExprCaseSelect can still return 65535 as RF_CASE_NO_MATCH without meaning a real pair.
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
        // If any result is a plain number, a case that began with a decimal is evaluated as a
        // number. One that began with a number already has that kind, so the order of the results
        // does not matter.
        kind = mixed ? RFK_CASE_NUMBER : RFK_CASE_DECIMAL;
        break;
    // Results of other types, such as booleans, have no case kind and are refused.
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
    // The three-argument kind of each one-argument kind.
    static const std::pair<int16_t, int16_t> kThreeArguments[] = {
        {RFK_CROSSTAB_SUM, RFK_CROSSTAB3_SUM},
        {RFK_CROSSTAB_AVG, RFK_CROSSTAB3_AVG},
        {RFK_CROSSTAB_COUNT, RFK_CROSSTAB3_COUNT},
        {RFK_CROSSTAB_MIN, RFK_CROSSTAB3_MIN},
        {RFK_CROSSTAB_MAX, RFK_CROSSTAB3_MAX},
        {RFK_CROSSTAB_SUM_DECIMAL, RFK_CROSSTAB3_SUM_DECIMAL},
        {RFK_CROSSTAB_AVG_DECIMAL, RFK_CROSSTAB3_AVG_DECIMAL},
        {RFK_CROSSTAB_MIN_DECIMAL, RFK_CROSSTAB3_MIN_DECIMAL},
        {RFK_CROSSTAB_MAX_DECIMAL, RFK_CROSSTAB3_MAX_DECIMAL},
    };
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
    // A kind without a row in the table keeps its one-argument value, even though the node has the
    // three-argument layout.
    int16_t threeKind = kind;
    for (const auto& [one, three] : kThreeArguments)
        if (one == kind)
            threeKind = three;
    auto* node = c->node<RFExprCrosstab3>(threeKind);
    node->n = n;
    node->m = m;
    node->text = c->text(text);
    return node;
}

// One argument of a form with typed arguments: its value type, whether a
// number must not be a decimal, and whether it may be left out with its
// comma (the last one only).
struct ArgType {
    int16_t type;
    bool numberOnly;
    // A missing optional argument leaves a null operand in the node, so evaluation has to cope
    // with null there.
    bool optional;
};

// A form whose arguments are values of fixed types; it makes a node of one
// to four operands.
struct TypedForm {
    F form;
    // From 1 to 4. parseTyped picks the node maker by this number and treats everything but 1, 2
    // and 3 as four operands.
    uint8_t count;
    ArgType args[4];
};

constexpr ArgType kString{RFT_STRING, false, false}, kNumber{RFT_NUMBER, false, false},
    kWhole{RFT_NUMBER, true, false}, kOptionalWhole{RFT_NUMBER, true, true},
    kDate{RFT_DATE, false, false}, kTime{RFT_TIME, false, false};

// parseForm searches this table before its own switch, so a form listed here never reaches a case
// of that switch. Adding a form of fixed types takes only a row.
constexpr TypedForm kTypedForms[] = {
    {F::OneString, 1, {kString}},
    {F::OneNumber, 1, {kNumber}},
    {F::StringNumber, 2, {kString, kNumber}},
    {F::StringNumberOnly, 2, {kString, kWhole}},
    {F::Mid, 3, {kString, kWhole, kOptionalWhole}},
    {F::Pos, 3, {kString, kString, kOptionalWhole}},
    {F::Replace, 4, {kString, kWhole, kWhole, kString}},
    {F::TwoNumbers, 2, {kNumber, kNumber}},
    {F::OneDate, 1, {kDate}},
    {F::DateDate, 2, {kDate, kDate}},
    {F::DateNumber, 2, {kDate, kNumber}},
    {F::TimeNumber, 2, {kTime, kNumber}},
    {F::TimeTime, 2, {kTime, kTime}},
    {F::Match, 2, {kString, kString}},
    {F::ProfileString, 4, {kString, kString, kString, kString}},
    {F::ProfileInt, 4, {kString, kString, kString, kWhole}},
    {F::Rgb, 3, {kNumber, kNumber, kNumber}},
    {F::IsExpanded, 2, {kWhole, kWhole}},
};

// abs() of a decimal and mod() of two decimals have kinds of their own.
int16_t decimalVariant(int16_t kind, RFExprNode* const* args)
{
    const auto decimal = [](const RFExprNode* node) {
        return rfExprResultType(node) == RFT_DECIMAL;
    };
    if (kind == RFK_ABS && decimal(args[0]))
        return RFK_ABS_DECIMAL;
    if (kind == RFK_MOD && decimal(args[0]) && decimal(args[1]))
        return RFK_MOD_DECIMAL;
    return kind;
}

// Reads the arguments of a table row in order and builds the node with as many operands. Arguments
// that were not read stay null in args, which is how a left-out one reaches the node.
RFExprNode* parseTyped(RFExprCompiler* c, const TypedForm& form, int16_t kind)
{
    RFExprNode* args[4] = {};
    for (uint8_t i = 0; i < form.count; ++i) {
        const ArgType& t = form.args[i];
        if (t.optional) {
            // The comma decides whether the optional argument is present; once it is taken, a
            // value must follow. With two arguments, the Mid form ends with args[2] null and still
            // makes a three-operand node.
            if (takeComma(c) && !(args[i] = arg(c, t.type, false, t.numberOnly)))
                return nullptr;
        } else if (!(args[i] = arg(c, t.type, i > 0, t.numberOnly))) {
            return nullptr;
        }
    }
    kind = decimalVariant(kind, args);
    if (form.count == 1)
        return unary(c, kind, args[0]);
    if (form.count == 2)
        return binary(c, kind, args[0], args[1]);
    if (form.count == 3)
        return ternary(c, kind, args[0], args[1], args[2]);
    return quad(c, kind, args[0], args[1], args[2], args[3]);
}

// string() of each value type.
RFExprNode* parseString(RFExprCompiler* c)
{
    RFExprNode *value = nullptr, *format = nullptr;
    if (!(value = rfExprParse(c)))
        return nullptr;
    if (takeComma(c) && !(format = arg(c, RFT_STRING, false)))
        return nullptr;
    int16_t kind = RFK_STRING;
    switch (rfExprResultType(value)) {
    case RFT_STRING:
        kind = RFK_STRING_STRING;
        break;
    case RFT_TIME:
        kind = RFK_STRING_TIME;
        break;
    case RFT_DATE:
        kind = RFK_STRING_DATE;
        break;
    case RFT_DECIMAL:
        kind = RFK_STRING_DECIMAL;
        break;
    default:
        break;
    }
    return binary(c, kind, value, format);
}

// if() of each type of the two branches.
RFExprNode* parseIf(RFExprCompiler* c)
{
    RFExprNode *test = nullptr, *yes = nullptr, *no = nullptr;
    if (!(test = arg(c, RFT_BOOLEAN, false)))
        return nullptr;
    if (!takeComma(c)) {
        c->setError(RFMSG_COMMA);
        return nullptr;
    }
    if (!(yes = rfExprParse(c)))
        return nullptr;
    if (!takeComma(c)) {
        c->setError(RFMSG_COMMA);
        return nullptr;
    }
    if (!(no = rfExprParse(c)))
        return nullptr;
    const int16_t t1 = rfExprResultType(yes), t2 = rfExprResultType(no);
    if (!sameOrNumeric(t1, t2)) {
        c->setError(RFMSG_IF_TYPES);
        return nullptr;
    }
    // RFK_IF covers numbers, a number mixed with a decimal, and equal types that have no kind of
    // their own, such as booleans.
    int16_t kind = RFK_IF;
    if (t1 == t2) {
        switch (t1) {
        case RFT_STRING:
            kind = RFK_IF_STRING;
            break;
        case RFT_DECIMAL:
            kind = RFK_IF_DECIMAL;
            break;
        case RFT_PICTURE:
            kind = RFK_IF_PICTURE;
            break;
        case RFT_TIME:
            kind = RFK_IF_TIME;
            break;
        case RFT_DATE:
            kind = RFK_IF_DATE;
            break;
        default:
            break;
        }
    }
    return ternary(c, kind, test, yes, no);
}

// date(), datetime() and time(): of a string, of a datetime or of parts.
RFExprNode* parseDateTime(RFExprCompiler* c, F form)
{
    RFExprNode *a = nullptr, *b = nullptr, *d = nullptr;
    if (!(a = rfExprParse(c)))
        return nullptr;
    const int16_t type = rfExprResultType(a);
    switch (form) {
    case F::Date:
        if (type == RFT_STRING)
            return unary(c, RFK_DATE, a);
        if (type == RFT_DATE)
            return unary(c, RFK_DATE_OF, a);
        // Year, month and day must be plain numbers: a decimal first argument fails the type test,
        // and numberOnly refuses one in the other two places.
        if (type != RFT_NUMBER || !(b = arg(c, RFT_NUMBER, true, true)) ||
            !(d = arg(c, RFT_NUMBER, true, true)))
            return nullptr;
        return ternary(c, RFK_DATE_OF_PARTS, a, b, d);
    case F::DateTime:
        if (type == RFT_STRING)
            return unary(c, RFK_DATETIME, a);
        if (type != RFT_DATE)
            return nullptr;
        // The time is optional; without it the node's second operand is null.
        if (takeComma(c) && !(b = arg(c, RFT_TIME, false)))
            return nullptr;
        return binary(c, RFK_DATETIME_OF_PARTS, a, b);
    default:
        if (type == RFT_STRING)
            return unary(c, RFK_TIME, a);
        if (type == RFT_DATE)
            return unary(c, RFK_TIME_OF, a);
        return nullptr;
    }
}

RFExprNode* parseForm(RFExprCompiler* c, F form, int16_t kind)
{
    // Forms with fixed argument types are handled by the table. What remains are forms whose
    // syntax or node kind depends on what has been parsed.
    for (const TypedForm& typed : kTypedForms)
        if (typed.form == form)
            return parseTyped(c, typed, kind);
    RFExprNode* a = nullptr;
    switch (form) {
    case F::TimeOrDate: {
        if (!(a = rfExprParse(c)))
            return nullptr;
        const int16_t type = rfExprResultType(a);
        if (type != RFT_TIME && type != RFT_DATE) {
            c->setError(RFMSG_EXPECT_TIME);
            return nullptr;
        }
        return unary(c, kind, a);
    }
    case F::None:
        return c->node<RFExprNode>(kind);
    case F::GetRow:
        return c->node<RFExprRowOffset>(kind);
    case F::String:
        return parseString(c);
    case F::If:
        return parseIf(c);
    case F::IsNull: {
        if (!(a = rfExprParse(c)))
            return nullptr;
        const int16_t type = rfExprResultType(a);
        if (type == RFT_STRING)
            kind = RFK_IS_NULL_STRING;
        else if (type == RFT_DATE || type == RFT_TIME)
            kind = RFK_IS_NULL_DATE;
        return unary(c, kind, a);
    }
    case F::OptionalNumber:
        // Looking at the next token first lets empty parentheses through with a null operand,
        // instead of trying to parse an argument that is not there.
        if (c->tokens->peekKind() != TK_RPAREN && !(a = arg(c, RFT_NUMBER, false, true)))
            return nullptr;
        return unary(c, kind, a);
    case F::Date:
    case F::DateTime:
    case F::Time:
        return parseDateTime(c, form);
    case F::LookupDisplay:
        // The argument has to be a column reference, so it is read by its own parser and not as a
        // general expression.
        return (a = rfExprParseColumnRef(c)) ? unary(c, kind, a) : nullptr;
    case F::Crosstab:
        return parseCrosstab(c, kind);
    case F::Case:
        return parseCase(c);
    case F::Aggregate:
    case F::AnyAggregate:
    case F::Ranked:
    case F::Percent:
    case F::CumulativePercent:
        return parseAggregate(c, form, kind);
    default:  // the typed forms above, and the rejected names
        return nullptr;
    }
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

// Several host type codes share one node kind, because the expression side has fewer types than
// the host. An unknown code gives -1, which rfExprHostCall turns into an error.
int16_t hostCallKind(int16_t resultType)
{
    switch (resultType) {
    case 1:
    case 2:
    case 3:
    case RF_HOSTTYPE_NUMBER:
    case 9:
    case 10:
    case 21:
        return RFK_HOST_NUMBER;
    case RF_HOSTTYPE_DECIMAL:
        return RFK_HOST_DECIMAL;
    case RF_HOSTTYPE_STRING:
    case 18:
        return RFK_HOST_STRING;
    case RF_HOSTTYPE_BOOLEAN:
        return RFK_HOST_BOOLEAN;
    case 12:
    case RF_HOSTTYPE_DATE:
        return RFK_HOST_DATE;
    case RF_HOSTTYPE_TIME:
        return RFK_HOST_TIME;
    default:
        return -1;
    }
}

}  // namespace

// Parses the arguments first, because the resolver needs their number and types to choose the
// function and tell its result type. That type then fixes the kind of the node.
RFExprNode* rfExprHostCall(RFExprCompiler* c, const std::u16string& name)
{
    RFExprTokens& t = *c->tokens;
    // A name without a parenthesis is not a call. It is put back so that the caller finds the
    // token stream as it was before the name and can read the name in another way.
    if (!t.get(TK_LPAREN)) {
        t.pushBack(TK_NAME, name);
        return nullptr;
    }
    // The name is cut to 150 characters and lowered in place before the lookup. The node stores
    // this same form, so the name used later is the one that was resolved.
    std::u16string lowerName = name.substr(0, 150);
    CharLowerW(lowerName.data());
    std::vector<RFExprNode*> args;
    for (;;) {
        RFExprNode* node = rfExprParse(c);
        // Empty parentheses end the loop here with no arguments. A real parse error ends it too,
        // and the failed() test below separates the two.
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
    // The resolver receives the count as a signed 16-bit number, hence the limit of 32767.
    if (!s->resolver || args.size() > 32767)
        return nullptr;
    std::vector<int16_t> types;
    for (RFExprNode* node : args)
        types.push_back(hostTypeOf(rfExprResultType(node)));
    int16_t resultType = 0;
    // With no arguments the resolver gets a null type array, so it must go by the count.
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

namespace {

// Host functions are switched off when the first host argument has type 3 and is named exactly
// "RFD". Only the first entry is looked at, and the comparison is case-sensitive.
bool hostCallsBarred(const RFExprSymbols* s)
{
    return s->hostArgumentCount > 0 && s->hostArguments[0].type == 3 && s->hostArguments[0].name &&
        std::u16string_view(s->hostArguments[0].name) == u"RFD";
}

}  // namespace

// Built-in names are looked up first, so a host function with the same name cannot be reached. A
// null result is either an error or a name that was put back because it is not a call, so callers
// must check failed() to tell which.
RFExprNode* rfExprParseCall(RFExprCompiler* c, const std::u16string& name)
{
    if (c->failed())
        return nullptr;
    const RFExprFunction* function = rfExprLookupFunction(name.c_str());
    if (!function) {
        // While host calls are barred, an unknown name is put back even if a parenthesis follows,
        // just as rfExprHostCall does for a name without one.
        if (hostCallsBarred(c->symbols)) {
            c->tokens->pushBack(TK_NAME, name);
            return nullptr;
        }
        return rfExprHostCall(c, name);
    }
    // Unlike an unknown name, a built-in name without a parenthesis is an error and is not put
    // back.
    if (!c->tokens->get(TK_LPAREN)) {
        c->setError(RFMSG_PAREN_AFTER_FUNCTION);
        return nullptr;
    }
    RFExprNode* node = parseForm(c, function->form, function->kind);
    // Several form parsers, among them parseCrosstab and parseDateTime, return null without
    // setting an error. This line makes sure that a failed built-in call leaves one.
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
