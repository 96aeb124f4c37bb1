// The expression grammar: operands and operators reduced by precedence on
// two stacks, with the type rules that choose each operator's typed kind;
// constants, column references, references to computed fields and to
// retrieval arguments, and parentheses.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/base/compute_record.h"
#include "engine/expr/expr_compiler.h"
#include "engine/expr/expr_messages.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/field_refs.h"
#include "platform/base/ascii_case.h"
#include "platform/base/wide_string.h"
#include "runtime/locale/locale_date_parser.h"
#include "runtime/memory/mem_context.h"

// ---------------------------------------------------------------------------
// The compile context

RFExprCompiler::RFExprCompiler(RFExprSymbols* symbols)
    : context(symbols->context), subPool(symbols->subPool), symbols(symbols), host(symbols->host)
{
}

// The nodes of every tree lie in these blocks, so a tree that is to outlive the compiler needs
// `nodes` moved out of it before this runs.
RFExprCompiler::~RFExprCompiler()
{
    if (error)
        memFree(context, error);
    rfExprFreeNodeBlocks(context, nodes);
}

// Keeps the first message and drops later ones. The parse functions rely on this: an outer level
// may report a general message after an inner one has failed, and the inner, more exact message
// stays. The flag decides, not the pointer, so an error counts even if its text is null.
void RFExprCompiler::setError(int32_t message)
{
    if (errorRecorded)
        return;
    errorRecorded = true;
    error = rfMessageText(context, subPool, message);
}

void rfExprSetError(RFExprCompiler* compiler, int32_t message) { compiler->setError(message); }

namespace {

constexpr size_t kNodeAlign = alignof(std::max_align_t);

// Rounds up to the next multiple of kNodeAlign, which must be a power of two for the mask to work.
// With an alignment of 16, a size of 20 gives (20 + 15) & ~15 = 32, and 32 stays 32.
constexpr size_t aligned(size_t size) { return (size + kNodeAlign - 1) & ~(kNodeAlign - 1); }

// Room of the first node block: the cell and nodes of an expression of
// about twenty tokens.  The block with its header is 512 bytes, one of the
// heap's size classes, so a report's many short expressions waste nothing
// to rounding.
constexpr size_t kFirstNodeBlock = 512 - aligned(sizeof(RFExprNodeBlock));

}  // namespace

// Hands out zeroed room from the newest block by advancing `used`. A full block is never moved or
// enlarged; a new one is chained in front of it, so pointers between nodes stay valid while the
// tree grows. Throws std::bad_alloc when memory runs out.
void* RFExprCompiler::alloc(size_t size)
{
    // A request for nothing still takes one unit, so each call returns a room of its own. Rounding
    // every size keeps `used`, and with it the next room, aligned.
    size = aligned(size ? size : 1);
    constexpr size_t header = aligned(sizeof(RFExprNodeBlock));
    if (!nodes || nodes->capacity - nodes->used < size) {
        // Each new block has twice the capacity of the last, or more if one request needs it. If
        // the header takes 32 bytes, the first block holds 480 and the next 960.
        const size_t capacity = std::max(size, nodes ? 2 * nodes->capacity : kFirstNodeBlock);
        auto* block = static_cast<RFExprNodeBlock*>(memAlloc(context, header + capacity, subPool));
        if (!block)
            throw std::bad_alloc();
        *block = RFExprNodeBlock{nodes, 0, capacity};
        nodes = block;
    }
    char* room = reinterpret_cast<char*>(nodes) + header + nodes->used;
    nodes->used += size;
    // Room given back by compileText may be used again and then holds old bytes, so clearing is
    // needed here. text() also depends on it for its terminator.
    std::memset(room, 0, size);
    return room;
}

// Copies the characters alone; the extra one allocated at the end is the terminator, already zero
// from alloc().
char16_t* RFExprCompiler::text(const std::u16string& value)
{
    auto* copy = static_cast<char16_t*>(alloc((value.size() + 1) * sizeof(char16_t)));
    std::memcpy(copy, value.data(), value.size() * sizeof(char16_t));
    return copy;
}

// The string has its own allocation outside the node blocks, so it is listed in `blocks` for
// compileText to free if the compile fails.
RFExprString* RFExprCompiler::string(const std::u16string& value)
{
    RFExprString* s = rfExprNewString(context, subPool, value.data(), value.size());
    blocks.push_back(s);
    return s;
}

// Parses the whole text into one tree. Null comes back both for an error and for a text with no
// expression in it, such as an empty one; only the recorded error tells the two apart.
RFExprNode* RFExprCompiler::compileText(const char16_t* source)
{
    // A compile that gives nothing leaves the node blocks as it found them.
    RFExprNodeBlock* const firstBlock = nodes;
    const size_t firstUsed = nodes ? nodes->used : 0;
    const size_t firstStrings = blocks.size();
    RFExprTokens stream(symbols, source);
    // The stream is a local of this call, so `tokens` is valid only until it is reset below.
    tokens = &stream;
    RFExprNode* result = rfExprParse(this);
    // The parser stops at the first token that cannot continue the expression. Anything left
    // there, as the second number in "1 2", makes the text invalid.
    if (!failed() && result && !stream.get(TK_END))
        setError(RFMSG_NOT_VALID);
    // The compiler's recursion is bounded by its nesting limit; the trees'
    // utilities by the depth limit, which a long chain of operators can reach.
    if (!failed() && result && rfExprDepth(result, RF_EXPR_MAX_DEPTH) > RF_EXPR_MAX_DEPTH)
        setError(RFMSG_NOT_VALID);
    tokens = nullptr;
    if (failed() || !result) {
        // Only strings added since the start of this call are freed; those of trees compiled
        // earlier on the same compiler stay.
        for (size_t i = firstStrings; i < blocks.size(); ++i)
            memFree(context, blocks[i]);
        blocks.resize(firstStrings);
        // New blocks go to the front of the chain, so walking until the remembered block frees
        // just the ones this call added. With no block at the start, the walk runs to null.
        while (nodes != firstBlock) {
            RFExprNodeBlock* next = nodes->next;
            memFree(context, nodes);
            nodes = next;
        }
        // Trees compiled earlier may share this block, so it is rewound to its old fill and not
        // freed.
        if (nodes)
            nodes->used = firstUsed;
        return nullptr;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Token helpers

int rfExprCompareNoCase(const char16_t* a, const char16_t* b)
{
    // Testing `*a` is enough to end the loop: if b ends first, its terminator differs from a's
    // character. The result is negative, zero or positive; "in" and "IN" give 0, and "i" against
    // "IN" gives 0 - 'N', which is -78. Only ASCII letters are folded.
    while (*a && vx::asciiUpper(*a) == vx::asciiUpper(*b)) {
        ++a;
        ++b;
    }
    return int(vx::asciiUpper(*a)) - int(vx::asciiUpper(*b));
}

// Consumes the next token only if it matches, so callers can try one word after another without
// losing their place.
bool rfExprTakeWord(RFExprCompiler* c, const char16_t* word, int16_t kind)
{
    const char16_t* text = c->tokens->peekText(kind);
    if (!text || rfExprCompareNoCase(text, word) != 0)
        return false;
    c->tokens->get(kind);
    return true;
}

namespace {

bool takePunct(RFExprCompiler* c, const char16_t* punct)
{
    return rfExprTakeWord(c, punct, TK_OPERATOR);
}

bool numeric(int16_t t) { return t == RFT_NUMBER || t == RFT_DECIMAL; }

// ---------------------------------------------------------------------------
// Operators

struct Operator {
    const char16_t* word;
    int16_t kind;
};

// Sorted case-insensitively; "^" is compared on its own.
constexpr Operator kOperators[] = {
    {u"*", RFK_MULTIPLY},
    {u"+", RFK_ADD},
    {u"-", RFK_SUBTRACT},
    {u"/", RFK_DIVIDE},
    {u"<", RFK_LT},
    {u"<=", RFK_LE},
    {u"<>", RFK_NE},
    {u"=", RFK_EQ},
    {u">", RFK_GT},
    {u">=", RFK_GE},
    {u"AND", RFK_AND},
    {u"BETWEEN", RFK_BETWEEN},
    {u"IN", RFK_IN},
    {u"LIKE", RFK_LIKE},
    {u"NOT", RFK_NOT},
    {u"OR", RFK_OR},
};

// Gives the untyped kind, or -1 for a word that is no operator. typeBinary, parseIn and
// parseBetween pick the typed kind later, once the operand types are known.
int16_t findOperator(const char16_t* word)
{
    if (word[0] == u'^' && word[1] == 0)
        return RFK_POWER;
    const Operator* found =
        rfExprFindNoCase(kOperators, std::size(kOperators), word, &Operator::word);
    return found ? found->kind : int16_t(-1);
}

// Depends on the six comparison kinds being consecutive from RFK_LT to RFK_GE. The -1 of
// takeOperator falls outside the range, so parseSequence can pass it unchecked.
bool isComparison(int16_t kind) { return kind >= RFK_LT && kind <= RFK_GE; }

// A higher number binds tighter. NOT lies between the comparisons and LIKE, IN and BETWEEN, so in
// "a not like b" the NOT waits until the LIKE is built and then wraps it.
int16_t precedence(RFExprCompiler* c, int16_t kind)
{
    switch (kind) {
    case RFK_POWER:
        return 7;
    case RFK_MULTIPLY:
    case RFK_DIVIDE:
        return 6;
    case RFK_ADD:
    case RFK_SUBTRACT:
        return 5;
    case RFK_LIKE:
    case RFK_IN:
    case RFK_BETWEEN:
    // The typed forms are needed here because parseIn and parseBetween change the kind of a node
    // that is already on the operator stack. Arithmetic and comparisons get their typed kinds only
    // after they are popped.
    case RFK_IN_STRING:
    case RFK_IN_DATE:
    case RFK_IN_TIME:
    case RFK_IN_DECIMAL:
    case RFK_BETWEEN_STRING:
    case RFK_BETWEEN_DATE:
    case RFK_BETWEEN_TIME:
    case RFK_BETWEEN_DECIMAL:
        return 4;
    case RFK_NOT:
        return 3;
    // AND and OR share one level, so they group from the left: "a or b and c" is built as (a or b)
    // and c.
    case RFK_AND:
    case RFK_OR:
        return 1;
    default:
        if (isComparison(kind))
            return 2;
        c->setError(RFMSG_PRECEDENCE);
        return 0;
    }
}

// Operands below operandBase belong to the enclosing rfExprParse, so an operator that lacks an
// operand is an error here and does not take one from the outer expression.
RFExprNode* popOperand(RFExprCompiler* c)
{
    if (c->operands.size() <= c->operandBase) {
        c->setError(RFMSG_OPERAND_UNDERFLOW);
        return nullptr;
    }
    RFExprNode* node = c->operands.back();
    c->operands.pop_back();
    return node;
}

// Checks the operand types of a binary operator and sets its typed kind.
void typeBinary(RFExprCompiler* c, RFExprNode* op, RFExprNode* left, RFExprNode* right)
{
    const int16_t l = rfExprResultType(left);
    const int16_t r = rfExprResultType(right);
    // Also true for a number mixed with a decimal. Such pairs keep the untyped kind; only two
    // decimals take a decimal kind.
    const bool bothNumeric = numeric(l) && numeric(r);
    const bool bothDecimal = l == RFT_DECIMAL && r == RFT_DECIMAL;
    const int16_t kind = op->kind;
    if (kind == RFK_AND || kind == RFK_OR) {
        if (l != RFT_BOOLEAN || r != RFT_BOOLEAN)
            c->setError(RFMSG_EXPECT_BOOLEAN);
        return;
    }
    // A typed comparison is the base kind plus the offset of its type's family, so each family
    // must list its kinds in the same order as RFK_LT to RFK_GE. A `<` of two dates becomes RFK_LT
    // + RFK_DATE_COMPARE.
    if (isComparison(kind)) {
        if (bothDecimal) {
            op->kind = kind + RFK_DECIMAL_COMPARE;
        } else if (bothNumeric) {
        } else if (l == RFT_STRING && r == RFT_STRING) {
            op->kind = kind + RFK_STRING_COMPARE;
            auto* b = static_cast<RFExprBinary*>(op);
            if (kind == RFK_EQ) {
                // An equality between a string column and a string constant has a kind of its own,
                // which expects the column on the left. Equality is symmetric, so a constant
                // written first is simply swapped over; the other comparisons would change their
                // meaning and are left alone.
                if (left->kind == RFK_COLUMN_STRING && right->kind == RFK_CONST_STRING) {
                    op->kind = RFK_STRING_COLUMN_EQ;
                } else if (left->kind == RFK_CONST_STRING && right->kind == RFK_COLUMN_STRING) {
                    op->kind = RFK_STRING_COLUMN_EQ;
                    std::swap(b->left, b->right);
                }
            }
        } else if (l == RFT_TIME && r == RFT_TIME) {
            op->kind = kind + RFK_TIME_COMPARE;
        } else if (l == RFT_DATE && r == RFT_DATE) {
            op->kind = kind + RFK_DATE_COMPARE;
        } else if (l == r) {
            // Equal types that have no comparison family, such as two booleans.
            c->setError(RFMSG_EXPECT_NUMBER);
        } else {
            c->setError(RFMSG_TYPES_MUST_MATCH);
        }
        return;
    }
    switch (kind) {
    case RFK_ADD:
        // One string operand is enough to make the sum a concatenation, whatever the type of the
        // other.
        if (bothDecimal)
            op->kind = RFK_ADD_DECIMAL;
        else if (l == RFT_STRING || r == RFT_STRING)
            op->kind = RFK_CONCAT;
        else if (!bothNumeric)
            c->setError(RFMSG_EXPECT_NUMBER);
        return;
    case RFK_SUBTRACT:
    case RFK_MULTIPLY:
    case RFK_DIVIDE:
        if (bothDecimal)
            op->kind = kind == RFK_SUBTRACT ? RFK_SUBTRACT_DECIMAL
                : kind == RFK_MULTIPLY      ? RFK_MULTIPLY_DECIMAL
                                            : RFK_DIVIDE_DECIMAL;
        else if (!bothNumeric)
            c->setError(RFMSG_EXPECT_NUMBER);
        return;
    case RFK_POWER:
        // The base may be a decimal but the exponent must be a plain number, and no decimal kind
        // is chosen.
        if (!numeric(l) || r != RFT_NUMBER)
            c->setError(RFMSG_EXPECT_NUMBER);
        return;
    case RFK_LIKE:
        if (l != RFT_STRING || r != RFT_STRING)
            c->setError(RFMSG_EXPECT_STRING);
        return;
    case RFK_IN:
    case RFK_IN_DECIMAL:
    case RFK_BETWEEN:
    case RFK_BETWEEN_DECIMAL:
        // The right operand is the value list for IN and the low bound for BETWEEN. Number and
        // decimal may be mixed; any other pair must have the same type.
        if (l != r && !bothNumeric)
            c->setError(RFMSG_NOT_VALID);
        return;
    case RFK_IN_STRING:
    case RFK_IN_DATE:
    case RFK_IN_TIME:
    case RFK_BETWEEN_STRING:
    case RFK_BETWEEN_DATE:
    case RFK_BETWEEN_TIME:
        if (l != r)
            c->setError(RFMSG_NOT_VALID);
        return;
    default:
        c->setError(RFMSG_PRECEDENCE);
    }
}

// Builds the operators of the frame whose precedence is at least that of the
// new operator (all of them for none), then pushes the new operator.
void reduce(RFExprCompiler* c, RFExprNode* newOperator)
{
    // Building at equal precedence makes every operator group from the left: at the second minus
    // of "10 - 4 - 3" the first is built, giving (10 - 4) - 3 = 3. In "2 + 3 * 4" the plus (5) is
    // below the times (6), so it waits until the times has been built. Level 0 is below every
    // operator, so a null operator empties the frame.
    const int16_t level = newOperator ? precedence(c, newOperator->kind) : 0;
    while (!c->failed() && c->operators.size() > c->operatorBase &&
        precedence(c, c->operators.back()->kind) >= level) {
        RFExprNode* op = c->operators.back();
        c->operators.pop_back();
        // Only the NOT that parseSequence pushes for "not like", "not in" and "not between" is met
        // here; a leading "not" is built whole by parseOperand.
        if (op->kind == RFK_NOT) {
            RFExprNode* operand = popOperand(c);
            if (!operand)
                return;
            static_cast<RFExprUnary*>(op)->operand = operand;
        } else {
            // The right operand was pushed last, so it comes off first.
            RFExprNode* right = popOperand(c);
            RFExprNode* left = right ? popOperand(c) : nullptr;
            if (!left)
                return;
            // LIKE and BETWEEN get only two operands from the stack. Their third, the escape
            // character or the high bound, was set by parseLike or parseBetween.
            if (rfExprKindInfo(op->kind).shape == RFExprShape::Ternary) {
                auto* t = static_cast<RFExprTernary*>(op);
                t->first = left;
                t->second = right;
            } else {
                auto* b = static_cast<RFExprBinary*>(op);
                b->left = left;
                b->right = right;
            }
            typeBinary(c, op, left, right);
        }
        // The built node becomes an operand of the next operator. If typeBinary recorded an error,
        // the loop ends at its next test.
        c->operands.push_back(op);
    }
    if (newOperator && !c->failed())
        c->operators.push_back(newOperator);
}

// ---------------------------------------------------------------------------
// Primaries

RFExprNode* parseOperand(RFExprCompiler* c);

// Tries the fixed format first and then the locale's. A text neither can read is no error: the
// constant is null. The value is reset after each failure so that nothing half parsed remains in
// it.
RFExprNode* dateTimeConstant(RFExprCompiler* c, int16_t tokenKind, const std::u16string& text)
{
    const int16_t kind = tokenKind == TK_DATE ? RFK_CONST_DATE
        : tokenKind == TK_TIME                ? RFK_CONST_TIME
                                              : RFK_CONST_DATETIME;
    const int parseKind = tokenKind == TK_DATE ? DT_KIND_DATE
        : tokenKind == TK_TIME                 ? DT_KIND_TIME
                                               : DT_KIND_DATETIME;
    auto* n = c->node<RFExprDateTimeConst>(kind);
    n->value = rfNullDateTime();
    if (dtParse(&n->value, text.c_str(), parseKind) != DT_OK) {
        n->value = rfNullDateTime();
        if (dtParseWithLocale(&n->value, text.c_str(), parseKind, 1) != 0)
            n->value = rfNullDateTime();
    }
    return n;
}

// Characters outside ASCII become '?', at which strtod stops, so only the digits before them
// count.
double toDouble(const std::u16string& text)
{
    std::string narrow;
    for (char16_t ch : text)
        narrow.push_back(ch < 128 ? static_cast<char>(ch) : '?');
    return std::strtod(narrow.c_str(), nullptr);
}

// Four storage types share the number kind. A type with no kind gives -1, which finishColumnRef
// reports as a bad column.
int16_t columnKind(uint8_t type)
{
    switch (type) {
    case RF_COLTYPE_STRING:
        return RFK_COLUMN_STRING;
    case RF_COLTYPE_NUMBER:
    case RF_COLTYPE_REAL:
    case RF_COLTYPE_LONG:
    case RF_COLTYPE_ULONG:
        return RFK_COLUMN_NUMBER;
    case RF_COLTYPE_DATETIME:
        return RFK_COLUMN_DATETIME;
    case RF_COLTYPE_DATE:
        return RFK_COLUMN_DATE;
    case RF_COLTYPE_TIME:
        return RFK_COLUMN_TIME;
    case RF_COLTYPE_DECIMAL:
        return RFK_COLUMN_DECIMAL;
    default:
        return -1;
    }
}

// The column reference to column `number` with the row offset that may follow.
RFExprNode* finishColumnRef(RFExprCompiler* c, int32_t number, bool original)
{
    RFExprSymbols* s = c->symbols;
    // Column numbers start at 1 and columnBound is exclusive. The 0 that rfExprParseColumnRef
    // passes for an overlong number is refused here too.
    if (number < 1 || number >= s->columnBound) {
        c->setError(RFMSG_BAD_COLUMN);
        return nullptr;
    }
    int32_t offset = 0;
    // The tokens "[" and "[-" are distinct, so the sign of the offset is known before its digits
    // are read.
    const bool forward = takePunct(c, u"[");
    if (forward || takePunct(c, u"[-")) {
        std::u16string digits;
        if (!c->tokens->get(TK_INTEGER, digits) || digits.size() > 5 || !takePunct(c, u"]")) {
            c->setError(RFMSG_BAD_COLUMN);
            return nullptr;
        }
        // Five digits can exceed the 16-bit field of the node, so the offset is capped: "[99999]"
        // gives 32767 and "[-99999]" gives -32767.
        const int32_t n = static_cast<int32_t>(std::min(
            std::strtol(std::string(digits.begin(), digits.end()).c_str(), nullptr, 10), 32767L));
        offset = forward ? n : -n;
    }
    RFExprColumnEntry& entry = s->columns[number];
    const int16_t kind = columnKind(entry.type);
    if (kind < 0) {
        c->setError(RFMSG_BAD_COLUMN);
        return nullptr;
    }
    // Set only after the number, the offset and the type have been accepted, so a refused
    // reference does not mark its column.
    entry.referenced = 1;
    auto* n = c->node<RFExprColumnRef>(kind);
    n->column = static_cast<int16_t>(number);
    n->original = original;
    n->rowOffset = static_cast<int16_t>(offset);
    return n;
}

// The column a (possibly dotted) lower-case name refers to, and whether it
// asks for the retrieved value.
RFExprColumnEntry* columnOfName(RFExprCompiler* c, const std::u16string& name, bool& original)
{
    original = false;
    if (name.find(u'.') == std::u16string::npos)
        return rfExprFindColumn(c->symbols, name.c_str());
    // Splits at the dots. For the last part `dot` is npos, and substr cuts the huge count to the
    // end of the name.
    std::vector<std::u16string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = name.find(u'.', start);
        parts.push_back(name.substr(start, dot - start));
        if (dot == std::u16string::npos)
            break;
        start = dot + 1;
    }
    switch (parts.size()) {
    case 1:
        return rfExprFindColumn(c->symbols, parts[0].c_str());
    case 2:
        // "x.original" means the retrieved value of column x if there is such a column. Otherwise
        // the first part is taken as a qualifier, and the column looked up is one called
        // "original".
        if (parts[1] == u"original") {
            if (RFExprColumnEntry* e = rfExprFindColumn(c->symbols, parts[0].c_str())) {
                original = true;
                return e;
            }
        }
        // The qualifier is not checked; the last part alone finds the column.
        return rfExprFindColumn(c->symbols, parts[1].c_str());
    case 3:
        if (parts[2] != u"original")
            return nullptr;
        original = true;
        return rfExprFindColumn(c->symbols, parts[1].c_str());
    default:
        return nullptr;
    }
}

// Characters of a computed field's name that a reference compares.
constexpr size_t kMostValueNameChars = 50;

// The reference to the computed field a name (up to its first dot) names,
// or null.  Its kind follows the type of the field's value.
RFExprNode* valueRef(RFExprCompiler* c, const std::u16string& name)
{
    if (!c->symbols->report)
        return nullptr;
    // Without a dot, find gives npos and the minimum is the character limit. A name such as
    // "total.x" is looked up as "total".
    std::u16string key = name.substr(0, std::min(name.find(u'.'), kMostValueNameChars));
    CharLowerW(key.data());
    const RFComputeRecord* field = rfExprFindField(c->symbols, key.c_str());
    // A field whose own text did not compile (yet) has no value to name.
    const RFValueCell* cell = field ? field->expression : nullptr;
    if (!cell || (cell->marks & RF_CELL_MADE_EMPTY))
        return nullptr;
    // Result types without a case below, boolean among them, keep the number kind.
    int16_t kind = RFK_VALUE_REF_NUMBER;
    switch (rfExprResultType(cell)) {
    case RFT_STRING:
        kind = RFK_VALUE_REF_STRING;
        break;
    case RFT_TIME:
        kind = RFK_VALUE_REF_TIME;
        break;
    case RFT_DATE:
        kind = RFK_VALUE_REF_DATE;
        break;
    case RFT_DECIMAL:
        kind = RFK_VALUE_REF_DECIMAL;
        break;
    default:
        break;
    }
    auto* n = c->node<RFExprValueRef>(kind);
    // `key` ends with this function, so the node needs a copy in the compiler's own blocks.
    n->name = c->text(key);
    return n;
}

// The argument reference of a name, or null.
RFExprNode* argumentRef(RFExprCompiler* c, const std::u16string& name)
{
    RFExprSymbols* s = c->symbols;
    // The two argument lists are never combined. If the first has entries, a name missing from it
    // is not looked for among the host's arguments.
    if (s->argumentCount > 0) {
        for (int16_t i = 0; i < s->argumentCount; ++i) {
            const RFExprArgument& a = s->arguments[i];
            if (!a.name || lstrcmpiW(a.name, name.c_str()) != 0)
                continue;
            int16_t kind = RFK_ARG_REF_NUMBER;
            // An array takes the string kind whatever the type of its elements.
            if (a.array || a.type == RF_COLTYPE_STRING)
                kind = RFK_ARG_REF_STRING;
            else if (a.type == RF_COLTYPE_DATETIME || a.type == RF_COLTYPE_DATE)
                kind = RFK_ARG_REF_DATE;
            else if (a.type == RF_COLTYPE_TIME)
                kind = RFK_ARG_REF_TIME;
            else if (a.type == RF_COLTYPE_DECIMAL)
                kind = RFK_ARG_REF_DECIMAL;
            auto* n = c->node<RFExprArgRef>(kind);
            n->index = i;
            return n;
        }
        return nullptr;
    }
    for (int16_t i = 0; i < s->hostArgumentCount; ++i) {
        const RFExprHostArgument& a = s->hostArguments[i];
        // Entries with a type outside 1 to 12 are passed over without an error, so a later entry
        // of the same name can still match.
        if (a.type < 1 || a.type > 12 || !a.name || lstrcmpiW(a.name, name.c_str()) != 0)
            continue;
        int16_t kind = RFK_ARG_REF_STRING;
        if (a.type == 1)
            kind = RFK_ARG_REF_NUMBER;
        else if (a.type == 5 || a.type == 7)
            kind = RFK_ARG_REF_DATE;
        else if (a.type == 9)
            kind = RFK_ARG_REF_TIME;
        else if (a.type == 11)
            kind = RFK_ARG_REF_DECIMAL;
        auto* n = c->node<RFExprArgRef>(kind);
        n->index = i;
        return n;
    }
    return nullptr;
}

std::u16string lower(std::u16string text)
{
    CharLowerW(text.data());
    return text;
}

// Null without a recorded error means that the next token cannot start an operand; the caller
// decides whether that is allowed. A name is tried as a column, then as a computed field, then as
// an argument, and last as a call, so a column hides a field or argument of the same name.
RFExprNode* parsePrimary(RFExprCompiler* c)
{
    RFExprTokens& t = *c->tokens;
    std::u16string text;
    const int16_t kind = t.peekKind();
    switch (kind) {
    case TK_NUMBERREF:
        return rfExprParseColumnRef(c);
    case TK_STRING: {
        t.get(kind, text);
        auto* n = c->node<RFExprStringConst>(RFK_CONST_STRING);
        n->text = c->string(text);
        return n;
    }
    case TK_INTEGER:
    case TK_REAL: {
        t.get(kind, text);
        auto* n = c->node<RFExprNumber>(RFK_CONST_NUMBER);
        n->value = toDouble(text);
        return n;
    }
    case TK_DECIMAL: {
        t.get(kind, text);
        // The token's text ends in a marker character that is not part of the number.
        text.pop_back();
        auto* n = c->node<RFExprDecimalConst>(RFK_CONST_DECIMAL);
        shAsciiToDec(&n->value, text.c_str());
        return n;
    }
    case TK_DATE:
    case TK_TIME:
    case TK_DATETIME:
        t.get(kind, text);
        return dateTimeConstant(c, kind, text);
    case TK_LPAREN: {
        t.get(kind);
        // The inner expression runs in its own frame of the stacks, so its operators cannot
        // combine with those outside the parentheses.
        RFExprNode* inner = rfExprParse(c);
        if (!inner)
            return nullptr;
        if (!t.get(TK_RPAREN)) {
            c->setError(RFMSG_MISSING_PAREN);
            return nullptr;
        }
        return inner;
    }
    case TK_NAME:
        break;
    default:
        return nullptr;
    }
    if (RFExprNode* column = rfExprParseColumnRef(c))
        return column;
    // A null column means either "not a column" or an error in the reference, such as a bad row
    // offset. Only the first may go on to the other meanings.
    if (c->failed())
        return nullptr;
    t.get(TK_NAME, text);
    // A name followed by a parenthesis can only be a call, so fields and arguments are not
    // consulted.
    if (t.peekKind() != TK_LPAREN) {
        if (RFExprNode* field = valueRef(c, text))
            return field;
        if (RFExprNode* argument = argumentRef(c, text))
            return argument;
    }
    return rfExprParseCall(c, text);
}

// An operand: "not" and a boolean expression, "-" and a number, or a primary.
RFExprNode* parseOperand(RFExprCompiler* c)
{
    // A leading "not" takes the whole expression to its right, not just the next comparison: "not
    // a = 1 and b = 2" becomes not (a = 1 and b = 2).
    if (rfExprTakeWord(c, u"not")) {
        RFExprNode* inner = rfExprParse(c);
        if (!inner) {
            c->setError(RFMSG_MISSING_OPERAND);
            return nullptr;
        }
        if (rfExprResultType(inner) != RFT_BOOLEAN) {
            c->setError(RFMSG_EXPECT_BOOLEAN);
            return nullptr;
        }
        auto* n = c->node<RFExprUnary>(RFK_NOT);
        n->operand = inner;
        return n;
    }
    // The minus applies to the primary alone, before any operator: with x = 3, "-x ^ 2" is (-3) ^
    // 2 = 9. A second minus is no primary, so "- - x" lacks an operand.
    if (takePunct(c, u"-")) {
        if (++c->nesting > RF_EXPR_MAX_NESTING) {
            c->setError(RFMSG_NOT_VALID);
            return nullptr;
        }
        RFExprNode* inner = parsePrimary(c);
        --c->nesting;
        if (!inner) {
            c->setError(RFMSG_MISSING_OPERAND);
            return nullptr;
        }
        const int16_t type = rfExprResultType(inner);
        if (!numeric(type)) {
            c->setError(RFMSG_EXPECT_NUMBER);
            return nullptr;
        }
        auto* n = c->node<RFExprUnary>(type == RFT_DECIMAL ? RFK_NEGATE_DECIMAL : RFK_NEGATE);
        n->operand = inner;
        return n;
    }
    return parsePrimary(c);
}

// The next operator, or -1 with the token left in place.
int16_t takeOperator(RFExprCompiler* c)
{
    RFExprTokens& t = *c->tokens;
    const int16_t kind = t.peekKind();
    const char16_t* word = t.peekText(kind);
    // Words such as AND and LIKE arrive as names, the symbols as operator tokens. The kind test
    // keeps a string constant that reads 'and' from being taken for an operator.
    if (!word || (kind != TK_OPERATOR && kind != TK_NAME))
        return -1;
    const int16_t op = findOperator(word);
    if (op >= 0)
        t.get(kind);
    return op;
}

// Turns "a not < b" into a >= b without a NOT node. The two differ for nulls: the number
// comparisons in RFExprProgram are false when an operand is null, so the opposite comparison is
// false as well, where a NOT around the original would be true.
int16_t negated(int16_t comparison)
{
    switch (comparison) {
    case RFK_LT:
        return RFK_GE;
    case RFK_LE:
        return RFK_GT;
    case RFK_NE:
        return RFK_EQ;
    case RFK_EQ:
        return RFK_NE;
    case RFK_GT:
        return RFK_LE;
    default:
        return RFK_LT;
    }
}

bool parseLike(RFExprCompiler* c)
{
    auto* like = c->node<RFExprTernary>(RFK_LIKE);
    // Building the tighter operators first completes the left operand before the pattern is
    // parsed.
    reduce(c, like);
    RFExprNode* pattern = rfExprParse(c);
    if (!pattern) {
        c->setError(RFMSG_NOT_VALID);
        return false;
    }
    c->operands.push_back(pattern);
    // "escape" is not in kOperators, so the pattern's parse stops in front of it.
    if (rfExprTakeWord(c, u"escape")) {
        like->third = rfExprParse(c);
        if (!like->third) {
            c->setError(RFMSG_NOT_VALID);
            return false;
        }
    }
    return true;
}

bool parseIn(RFExprCompiler* c)
{
    RFExprTokens& t = *c->tokens;
    if (!t.get(TK_LPAREN)) {
        c->setError(RFMSG_NOT_VALID);
        return false;
    }
    auto* in = c->node<RFExprBinary>(RFK_IN);
    // IN is pushed before its elements are read. Each element is parsed in a frame above it, so
    // the elements' operators cannot reach it.
    reduce(c, in);
    std::vector<RFExprNode*> elements;
    int16_t type = RFT_UNDETERMINED;
    do {
        RFExprNode* element = rfExprParse(c);
        if (!element) {
            c->setError(RFMSG_NOT_VALID);
            return false;
        }
        const int16_t elementType = rfExprResultType(element);
        // The first element sets the type of the list. Number and decimal may be mixed, and the
        // list then keeps the type of the first.
        if (elements.empty())
            type = elementType;
        else if (elementType != type && !(numeric(elementType) && numeric(type))) {
            c->setError(RFMSG_NOT_VALID);
            return false;
        }
        elements.push_back(element);
    } while (takePunct(c, u","));
    // The count is stored in 16 bits, so a longer list has to be refused.
    if (!t.get(TK_RPAREN) || elements.size() > 65535) {
        c->setError(RFMSG_NOT_VALID);
        return false;
    }
    // `in` is already on the operator stack; changing its kind through the pointer is seen when
    // reduce() pops it.
    switch (type) {
    case RFT_STRING:
        in->kind = RFK_IN_STRING;
        break;
    case RFT_DATE:
        in->kind = RFK_IN_DATE;
        break;
    case RFT_TIME:
        in->kind = RFK_IN_TIME;
        break;
    case RFT_DECIMAL:
        in->kind = RFK_IN_DECIMAL;
        break;
    case RFT_NUMBER:
        break;
    default:
        c->setError(RFMSG_NOT_VALID);
        return false;
    }
    RFExprNode** array = nullptr;
    auto* list = c->nodeWithArray<RFExprValueList>(RFK_VALUE_LIST, elements, array);
    list->elements = array;
    list->count = static_cast<uint16_t>(elements.size());
    list->elementType = type;
    c->operands.push_back(list);
    return true;
}

bool parseBetween(RFExprCompiler* c)
{
    auto* between = c->node<RFExprTernary>(RFK_BETWEEN);
    reduce(c, between);
    // The bounds are single operands because a full parse would take the separating "and" as the
    // operator AND. A bound with an operator in it needs parentheses.
    RFExprNode* low = parseOperand(c);
    if (!low || !rfExprTakeWord(c, u"and")) {
        c->setError(RFMSG_NOT_VALID);
        return false;
    }
    between->third = parseOperand(c);
    if (!between->third) {
        c->setError(RFMSG_NOT_VALID);
        return false;
    }
    switch (rfExprResultType(low)) {
    case RFT_STRING:
        between->kind = RFK_BETWEEN_STRING;
        break;
    case RFT_TIME:
        between->kind = RFK_BETWEEN_TIME;
        break;
    case RFT_DATE:
        between->kind = RFK_BETWEEN_DATE;
        break;
    case RFT_DECIMAL:
        between->kind = RFK_BETWEEN_DECIMAL;
        break;
    case RFT_NUMBER:
        break;
    default:
        c->setError(RFMSG_NOT_VALID);
        return false;
    }
    // Only the low bound goes on the stack; reduce() makes it the second operand, next to the
    // value tested.
    c->operands.push_back(low);
    return true;
}

// operand { operator operand }: false on an error.
bool parseSequence(RFExprCompiler* c)
{
    RFExprNode* first = parseOperand(c);
    // No first operand and no error means an empty expression, which counts as success here;
    // rfExprParse then returns null.
    if (!first)
        return !c->failed();
    c->operands.push_back(first);
    while (!c->failed()) {
        int16_t op = takeOperator(c);
        // Any token that is no operator ends the sequence and stays in the stream, so the caller
        // can check for the parenthesis, comma or end it needs.
        if (op < 0)
            return true;
        // A "not" after an operand must be followed by a comparison, which is replaced by its
        // opposite, or by LIKE, IN or BETWEEN, in front of which a NOT is pushed.
        if (op == RFK_NOT) {
            const int16_t next = takeOperator(c);
            if (isComparison(next)) {
                op = negated(next);
            } else if (next == RFK_LIKE || next == RFK_IN || next == RFK_BETWEEN) {
                reduce(c, c->node<RFExprUnary>(RFK_NOT));
                op = next;
            } else {
                c->setError(RFMSG_NOT_VALID);
                return false;
            }
        }
        bool ok;
        if (op == RFK_LIKE) {
            ok = parseLike(c);
        } else if (op == RFK_IN) {
            ok = parseIn(c);
        } else if (op == RFK_BETWEEN) {
            ok = parseBetween(c);
        } else if (op == RFK_NOT) {
            c->setError(RFMSG_NOT_VALID);
            return false;
        } else {
            // The tighter operators must be built before the next operand is pushed, or they would
            // pop that operand as their own.
            reduce(c, c->node<RFExprBinary>(op));
            RFExprNode* operand = c->failed() ? nullptr : parseOperand(c);
            if (!operand) {
                c->setError(RFMSG_MISSING_OPERAND);
                return false;
            }
            c->operands.push_back(operand);
            ok = true;
        }
        if (!ok)
            return false;
    }
    return false;
}

}  // namespace

// Parses one expression in its own frame: the bases mark where its part of the two shared stacks
// begins, so nested calls leave the outer operators and operands alone. Null without an error
// means that there was no expression.
RFExprNode* rfExprParse(RFExprCompiler* c)
{
    if (c->failed())
        return nullptr;
    if (c->nesting >= RF_EXPR_MAX_NESTING) {
        c->setError(RFMSG_NOT_VALID);
        return nullptr;
    }
    ++c->nesting;
    const size_t savedOperatorBase = c->operatorBase;
    const size_t savedOperandBase = c->operandBase;
    c->operatorBase = c->operators.size();
    c->operandBase = c->operands.size();
    RFExprNode* result = nullptr;
    if (parseSequence(c) && !c->failed()) {
        reduce(c, nullptr);
        // A complete expression leaves one operand. None means that it was empty, and more than
        // one that operators and operands did not match up.
        const size_t left = c->operands.size() - c->operandBase;
        if (!c->failed() && left == 1) {
            result = c->operands.back();
        } else if (!c->failed() && left > 1) {
            c->setError(RFMSG_STACK);
        }
    }
    // Done after errors as well. The stacks are cut back to this frame's bases before the outer
    // bases are restored; in the other order the outer expression's entries would be lost.
    c->operators.resize(c->operatorBase);
    c->operands.resize(c->operandBase);
    c->operatorBase = savedOperatorBase;
    c->operandBase = savedOperandBase;
    --c->nesting;
    return c->failed() ? nullptr : result;
}

// Reads one argument, after a comma if asked to. An empty argument gives null with no message from
// here, so the caller has to handle that case.
RFExprNode* rfExprParseTypedArg(RFExprCompiler* c, int16_t type, bool comma, bool numberOnly)
{
    if (comma && !takePunct(c, u",")) {
        c->setError(RFMSG_COMMA);
        return nullptr;
    }
    RFExprNode* node = rfExprParse(c);
    if (!node)
        return nullptr;
    const int16_t got = rfExprResultType(node);
    // A decimal is accepted where a number is wanted unless `numberOnly` is set; a number is not
    // accepted for a decimal.
    const bool fits = got == type || (type == RFT_NUMBER && !numberOnly && got == RFT_DECIMAL);
    if (fits)
        return node;
    switch (type) {
    case RFT_STRING:
        c->setError(RFMSG_EXPECT_STRING);
        break;
    case RFT_NUMBER:
        c->setError(RFMSG_EXPECT_NUMBER);
        break;
    case RFT_BOOLEAN:
        c->setError(RFMSG_EXPECT_BOOLEAN);
        break;
    case RFT_TIME:
        c->setError(RFMSG_EXPECT_TIME);
        break;
    default:
        c->setError(RFMSG_EXPECT_DATETIME);
        break;
    }
    return nullptr;
}

// Reads a column given by number or by name. Null without an error means that the name is no
// column, and the token is then still in the stream for parsePrimary to try otherwise.
RFExprNode* rfExprParseColumnRef(RFExprCompiler* c)
{
    RFExprTokens& t = *c->tokens;
    std::u16string text;
    if (t.get(TK_NUMBERREF, text)) {
        bool original = false;
        if (t.get(TK_DOT)) {
            if (!rfExprTakeWord(c, u"original")) {
                c->setError(RFMSG_BAD_COLUMN);
                return nullptr;
            }
            original = true;
        }
        const std::string digits(text.begin(), text.end());
        // More than six digits become 0, which finishColumnRef refuses, so the number always fits
        // in 32 bits.
        const long number = digits.size() > 6 ? 0 : std::strtol(digits.c_str(), nullptr, 10);
        return finishColumnRef(c, static_cast<int32_t>(number), original);
    }
    const char16_t* name = t.peekText(TK_NAME);
    if (!c->symbols->columnNames || !name)
        return nullptr;
    bool original = false;
    RFExprColumnEntry* entry = columnOfName(c, lower(name), original);
    if (!entry)
        return nullptr;
    t.get(TK_NAME, text);
    // What follows the name can be seen only once the name is consumed. If it is a parenthesis,
    // the name goes back, so a function can share its name with a column.
    if (t.peekKind() == TK_LPAREN) {
        t.pushBack(TK_NAME, text);
        return nullptr;
    }
    return finishColumnRef(c, entry->number, original);
}
