// Expressions compiled into steps over registers.

#include "engine/expr/expr_program.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/operator_chain.h"

enum class RFExprProgram::Op : uint8_t {
    ItemNumber,  // target: the item `a` of column type `kind` as a number
    ItemDouble,  // ... of a number column (type 2)
    ItemText,
    ItemLength,  // target: len() of the item `a` of column type `kind`
    ItemDate,
    Add,  // target: a + b
    Subtract,
    Multiply,
    Divide,
    Arithmetic,  // target: a `kind` b (^)
    Negate,
    Length,   // target: len(a)
    Compare,  // target: the number comparison `kind` (0 to 5) of a and b
    Not,
    JumpUnless,     // to target unless the number comparison `kind` of a and b holds
    JumpIfFalse,    // to target when a is false (null counts as true, as if() takes it)
    JumpIfDecided,  // to target when a decides the AND or OR `kind`
    Jump,
    Select,  // target: a when the boolean register c is not false, else b
    MoveNumber,
    MoveBool,
    MoveText,
    MoveDate,
    MapCase,     // target: upper, lower or wordcap (`kind`) of a
    DateText,    // target: string(a, format `node`) of the kind `kind`
    Concat,      // target: the b texts listed from operandLists_[a]
    TreeNumber,  // target: the evaluators' value of `node`; null without
                 // evaluating it when the number register a (not -1) is null
    TreeBool,
    TreeText,
    TreeDate,
};

namespace {

// The deepest node the steps cover; deeper nodes are evaluated by the
// evaluators (and a long operator chain counts as one level).
constexpr int kMostDepth = 64;
// The most steps of each branch of an if() whose branches are both computed.
constexpr size_t kSelectSteps = 4;
// Programs of more steps are left to the evaluators.
constexpr size_t kMostSteps = 4096;
// Programs of more registers are run one row at a time.
constexpr size_t kMostBlockRegisters = 256;

bool isNull(long double value) { return rfIsNullNumber(value); }

// A result that is not a finite double is null, as the evaluators make it.
inline long double finite(long double value)
{
    return std::fabs(value) <= static_cast<long double>(DBL_MAX) ? value : RF_NULL_NUMBER;
}

// Whether the number comparison of the family (<, <=, <>, =, >, >=: 0 to 5)
// holds for two numbers that are not null, as rfEvalHolds answers it: the
// signs each family holds for, as bits by sign + 1.
inline bool holds(int16_t family, long double a, long double b)
{
    static constexpr uint8_t kSigns[6] = {0b001, 0b011, 0b101, 0b010, 0b100, 0b110};
    return (kSigns[family] >> (rfEvalCompareNumbers(a, b) + 1)) & 1;
}

// The values of the steps, shared by the runs of one row and of a block.

// An operator of two numbers: null when either is null (the left one's
// null first), else the operation's value when it is a finite double.
template <typename Operation>
inline long double both(long double a, long double b, Operation operation)
{
    if (isNull(a) || isNull(b))
        return isNull(a) ? a : b;
    return finite(operation(a, b));
}
// The four operators, as types so that every loop over them inlines them.
struct Plus {
    long double operator()(long double a, long double b) const { return a + b; }
};
struct Minus {
    long double operator()(long double a, long double b) const { return a - b; }
};
struct Times {
    long double operator()(long double a, long double b) const { return a * b; }
};
struct Over {
    long double operator()(long double a, long double b) const
    {
        return b == 0 ? RF_NULL_NUMBER : a / b;
    }
};

inline long double arithmetic(int16_t kind, long double a, long double b)
{
    return isNull(a) ? a : isNull(b) ? b : rfEvalArithmetic(kind, a, b);
}
inline long double negate(long double a) { return isNull(a) ? a : -a; }
inline int16_t compare(int16_t family, long double a, long double b)
{
    return !isNull(a) && !isNull(b) && holds(family, a, b);
}
inline int16_t negation(int16_t a) { return a == RF_BOOL_NULL ? a : static_cast<int16_t>(a == 0); }

// A number column's item, and len() of a text column's item (types 1 and 6
// hold texts): doubles, exactly the values.
inline double itemDouble(const void* value)
{
    return value ? *static_cast<const double*>(value) : RF_NULL_NUMBER;
}
inline const char16_t* itemText(const void* value, int16_t type)
{
    return type == 1 || type == 6 ? static_cast<const char16_t*>(value) : nullptr;
}
inline double itemLength(const void* value, int16_t type)
{
    const char16_t* text = itemText(value, type);
    return text ? static_cast<double>(std::char_traits<char16_t>::length(text)) : RF_NULL_NUMBER;
}

// Rows worked through by each step of a run over a block.
constexpr int32_t kBlock = 16;

}  // namespace

// Makes the steps of a program, from the root of the tree down.
class RFExprProgramBuilder {
public:
    explicit RFExprProgramBuilder(RFExprProgram& program) : p_(program) { }

    // A register and how it was made: `pure` when by steps alone (no step
    // that the evaluators take), `tree` when the node itself is such a step.
    struct Operand {
        int32_t reg;
        bool pure;
        bool tree;
    };

    Operand number(const RFExprNode* node, int depth, int32_t guard = -1);
    Operand boolean(const RFExprNode* node, int depth);
    Operand text(const RFExprNode* node, int depth);
    Operand date(const RFExprNode* node, int depth);

private:
    using Op = RFExprProgram::Op;
    using Step = RFExprProgram::Step;
    using Text = RFExprProgram::Text;

    size_t emit(Op op, int32_t target, int32_t a = -1, int32_t b = -1, int16_t kind = 0,
        const void* node = nullptr, int32_t c = -1)
    {
        p_.steps_.push_back(Step{op, kind, target, a, b, node, c});
        return p_.steps_.size() - 1;
    }
    void land(size_t jump) { p_.steps_[jump].target = static_cast<int32_t>(p_.steps_.size()); }

    int32_t newNumber(long double value = 0, bool constant = false)
    {
        p_.numbers_.push_back(value);
        numberConst_.push_back(constant);
        return static_cast<int32_t>(p_.numbers_.size() - 1);
    }
    int32_t newBool(int16_t value = 0, bool constant = false)
    {
        p_.bools_.push_back(value);
        boolConst_.push_back(constant);
        return static_cast<int32_t>(p_.bools_.size() - 1);
    }
    int32_t newText(Text value = {nullptr, 0, nullptr}, bool constant = false)
    {
        p_.texts_.push_back(value);
        textConst_.push_back(constant);
        return static_cast<int32_t>(p_.texts_.size() - 1);
    }
    int32_t newDate()
    {
        p_.dates_.push_back(rfNullDateTime());
        return static_cast<int32_t>(p_.dates_.size() - 1);
    }
    Operand constNumber(long double value) { return {newNumber(value, true), true, false}; }

    // The slot of the item of a column of the row at the offset, read once
    // per row whatever number of nodes reads it.
    int32_t item(const RFExprColumnRef* reference)
    {
        for (size_t i = 0; i < p_.itemReads_.size(); ++i) {
            const auto& read = p_.itemReads_[i];
            if (read.column == reference->column && read.rowOffset == reference->rowOffset)
                return static_cast<int32_t>(i);
        }
        p_.itemReads_.push_back({reference->rowOffset, reference->column});
        p_.items_.push_back(nullptr);
        return static_cast<int32_t>(p_.itemReads_.size() - 1);
    }
    // The column a reference reads, or null for none; `stored` is false for
    // a kept original, which the evaluators read.
    const RFColumnDef* column(const RFExprNode* node, bool* stored)
    {
        auto* reference = static_cast<const RFExprColumnRef*>(node);
        *stored = reference->original == 0;
        return rfTableColumn(p_.table_, reference->column);
    }

    // Where the steps end, to drop the steps made after it.
    struct Mark {
        size_t steps, operands;
    };
    Mark mark() const { return {p_.steps_.size(), p_.operandLists_.size()}; }
    void drop(Mark m)
    {
        p_.steps_.resize(m.steps);
        p_.operandLists_.resize(m.operands);
    }

    Operand treeNumber(const RFExprNode* node, int32_t guard)
    {
        int32_t reg = newNumber();
        emit(Op::TreeNumber, reg, guard, -1, 0, node);
        return {reg, false, true};
    }
    Operand treeText(const RFExprNode* node)
    {
        int32_t reg = newText();
        emit(Op::TreeText, reg, -1, -1, 0, node);
        return {reg, false, true};
    }

    // The kind of register a step writes, named by the move of that kind; Jump
    // for the steps that write none.
    static Op writes(Op op)
    {
        switch (op) {
        case Op::ItemText:
        case Op::MoveText:
        case Op::MapCase:
        case Op::DateText:
        case Op::Concat:
        case Op::TreeText:
            return Op::MoveText;
        case Op::ItemDate:
        case Op::MoveDate:
        case Op::TreeDate:
            return Op::MoveDate;
        case Op::Compare:
        case Op::Not:
        case Op::MoveBool:
        case Op::TreeBool:
            return Op::MoveBool;
        case Op::JumpUnless:
        case Op::JumpIfFalse:
        case Op::JumpIfDecided:
        case Op::Jump:
            return Op::Jump;
        default:
            return Op::MoveNumber;
        }
    }

    // The step that puts a branch's value into the register of its if():
    // the branch's last step (from `start` on) when it made the value, else
    // a move of the kind `move`.
    size_t endBranch(Op move, const Operand& value, size_t start)
    {
        if (p_.steps_.size() > start) {
            const Step& last = p_.steps_.back();
            if (last.target == value.reg && writes(last.op) == move)
                return p_.steps_.size() - 1;
        }
        return emit(move, 0, value.reg);
    }

    Operand arithmetic(const RFExprNode* node, int depth, int32_t guard);
    Operand logical(const RFExprNode* node, int depth);
    Operand concatenation(const RFExprNode* node, int depth);
    template <typename Branch>
    Operand choice(const RFExprNode* node, int depth, Op move, Branch branch);

    RFExprProgram& p_;
    std::vector<bool> numberConst_, boolConst_, textConst_;
};

RFExprProgramBuilder::Operand RFExprProgramBuilder::number(
    const RFExprNode* node, int depth, int32_t guard)
{
    if (!node)
        return constNumber(RF_NULL_NUMBER);
    if (depth > kMostDepth)
        return treeNumber(node, guard);
    switch (node->kind) {
    case RFK_CONST_NUMBER: {
        const double value = static_cast<const RFExprNumber*>(node)->value;
        return constNumber(std::isfinite(value) ? value : RF_NULL_NUMBER);
    }
    case RFK_COLUMN_NUMBER: {
        bool stored;
        const RFColumnDef* definition = column(node, &stored);
        if (!stored)
            break;
        if (!definition)
            return constNumber(RF_NULL_NUMBER);
        int32_t reg = newNumber();
        emit(definition->type == RF_TYPE_NUMBER ? Op::ItemDouble : Op::ItemNumber, reg,
            item(static_cast<const RFExprColumnRef*>(node)), -1, definition->type);
        return {reg, true, false};
    }
    case RFK_MULTIPLY:
    case RFK_ADD:
    case RFK_SUBTRACT:
    case RFK_DIVIDE:
    case RFK_POWER:
        return arithmetic(node, depth, guard);
    case RFK_NEGATE: {
        Operand value = number(static_cast<const RFExprUnary*>(node)->operand, depth + 1);
        if (numberConst_[value.reg]) {
            const long double x = p_.numbers_[value.reg];
            return constNumber(isNull(x) ? x : -x);
        }
        int32_t reg = newNumber();
        emit(Op::Negate, reg, value.reg);
        return {reg, value.pure, false};
    }
    case RFK_IF:
        return choice(node, depth, Op::MoveNumber,
            [this](const RFExprNode* branch, int d) { return number(branch, d); });
    case RFK_LEN: {
        Operand value = text(static_cast<const RFExprUnary*>(node)->operand, depth + 1);
        if (textConst_[value.reg]) {
            const Text& t = p_.texts_[value.reg];
            return constNumber(t.text ? static_cast<long double>(t.length) : RF_NULL_NUMBER);
        }
        int32_t reg = newNumber();
        Step* last = p_.steps_.empty() ? nullptr : &p_.steps_.back();
        if (last && last->op == Op::ItemText && last->target == value.reg) {
            // The length of a column's text, read in place.
            last->op = Op::ItemLength;
            last->target = reg;
        } else {
            emit(Op::Length, reg, value.reg);
        }
        return {reg, value.pure, false};
    }
    default:
        break;
    }
    return treeNumber(node, guard);
}

// A chain of *, +, -, / and ^ from its leftmost operand.  The evaluators
// stop at a null value before evaluating the operands to its right: a right
// operand that is an evaluators' step is skipped then (its guard), and a
// chain with such a step deeper inside an operand is left to them whole.
RFExprProgramBuilder::Operand RFExprProgramBuilder::arithmetic(
    const RFExprNode* node, int depth, int32_t guard)
{
    const Mark start = mark();
    RFOperatorChain<const RFExprBinary> chain(
        node, [](const RFExprNode* n) { return rfExprChainFamily(n->kind) == 1; });
    Operand value = number(chain.bottom(), depth + 1);
    for (size_t i = chain.size(); i-- > 0;) {
        const int16_t kind = chain[i]->kind;
        Operand right = number(chain[i]->right, depth + 1, value.reg);
        if (!right.pure && !right.tree) {
            drop(start);
            return treeNumber(node, guard);
        }
        if (numberConst_[value.reg] && numberConst_[right.reg]) {
            const long double a = p_.numbers_[value.reg];
            const long double b = p_.numbers_[right.reg];
            value = constNumber(isNull(a) ? a : isNull(b) ? b : rfEvalArithmetic(kind, a, b));
            continue;
        }
        int32_t reg = newNumber();
        const Op op = kind == RFK_ADD ? Op::Add
            : kind == RFK_SUBTRACT    ? Op::Subtract
            : kind == RFK_MULTIPLY    ? Op::Multiply
            : kind == RFK_DIVIDE      ? Op::Divide
                                      : Op::Arithmetic;
        emit(op, reg, value.reg, right.reg, kind);
        value = {reg, value.pure && right.pure, false};
    }
    return value;
}

// if( condition, a, b ): only the branch chosen is evaluated.
template <typename Branch>
RFExprProgramBuilder::Operand RFExprProgramBuilder::choice(
    const RFExprNode* node, int depth, Op move, Branch branch)
{
    auto* branches = static_cast<const RFExprTernary*>(node);
    Operand condition = boolean(branches->first, depth + 1);
    if (boolConst_[condition.reg])
        return branch(p_.bools_[condition.reg] ? branches->second : branches->third, depth + 1);
    if (move == Op::MoveNumber) {
        // Two numbers of a few plain steps each are both computed and the
        // value chosen, without a jump that the processor mispredicts for
        // rows that go either way.  Plain steps read and compute only, so
        // computing the branch not chosen changes nothing.
        const Mark before = mark();
        const Operand first = branch(branches->second, depth + 1);
        const size_t middle = p_.steps_.size();
        const Operand second = branch(branches->third, depth + 1);
        const bool plain =
            std::none_of(p_.steps_.begin() + static_cast<std::ptrdiff_t>(before.steps),
                p_.steps_.end(), [](const Step& s) { return writes(s.op) == Op::Jump; });
        if (first.pure && second.pure && plain && middle - before.steps <= kSelectSteps &&
            p_.steps_.size() - middle <= kSelectSteps) {
            const int32_t reg = newNumber();
            emit(Op::Select, reg, first.reg, second.reg, 0, nullptr, condition.reg);
            return {reg, condition.pure, false};
        }
        drop(before);
    }
    size_t toElse;
    Step* last = p_.steps_.empty() ? nullptr : &p_.steps_.back();
    if (last && last->op == Op::Compare && last->target == condition.reg) {
        // A comparison that only chooses the branch jumps by itself.
        last->op = Op::JumpUnless;
        toElse = p_.steps_.size() - 1;
    } else {
        toElse = emit(Op::JumpIfFalse, 0, condition.reg);
    }
    Operand first = branch(branches->second, depth + 1);
    // The result's register is made after the branches' own, of their type.
    std::vector<size_t> moves{endBranch(move, first, toElse + 1)};
    const size_t toEnd = emit(Op::Jump, 0);
    land(toElse);
    Operand second = branch(branches->third, depth + 1);
    moves.push_back(endBranch(move, second, toEnd + 1));
    land(toEnd);
    int32_t reg = move == Op::MoveNumber ? newNumber()
        : move == Op::MoveBool           ? newBool()
        : move == Op::MoveText           ? newText()
                                         : newDate();
    for (size_t m : moves)
        p_.steps_[m].target = reg;
    return {reg, condition.pure && first.pure && second.pure, false};
}

RFExprProgramBuilder::Operand RFExprProgramBuilder::boolean(const RFExprNode* node, int depth)
{
    const int16_t kind = node ? node->kind : RFK_CELL_ANY;
    if (node && depth <= kMostDepth) {
        if (kind >= RFK_LT && kind <= RFK_GE) {
            auto* binary = static_cast<const RFExprBinary*>(node);
            Operand a = number(binary->left, depth + 1);
            Operand b = number(binary->right, depth + 1);
            if (numberConst_[a.reg] && numberConst_[b.reg]) {
                const long double x = p_.numbers_[a.reg];
                const long double y = p_.numbers_[b.reg];
                const int16_t holds =
                    isNull(x) || isNull(y) ? 0 : rfEvalHolds(kind, rfEvalCompareNumbers(x, y));
                return {newBool(holds, true), true, false};
            }
            int32_t reg = newBool();
            emit(Op::Compare, reg, a.reg, b.reg, kind);
            return {reg, a.pure && b.pure, false};
        }
        if (kind == RFK_AND || kind == RFK_OR)
            return logical(node, depth);
        if (kind == RFK_NOT) {
            Operand value = boolean(static_cast<const RFExprUnary*>(node)->operand, depth + 1);
            int32_t reg = newBool();
            emit(Op::Not, reg, value.reg);
            return {reg, value.pure, false};
        }
    }
    int32_t reg = newBool();
    emit(Op::TreeBool, reg, -1, -1, 0, node);
    return {reg, false, true};
}

// A chain of AND and OR: AND stops at a false or null value, OR at a true
// one, before the operand to its right.
RFExprProgramBuilder::Operand RFExprProgramBuilder::logical(const RFExprNode* node, int depth)
{
    RFOperatorChain<const RFExprBinary> chain(
        node, [](const RFExprNode* n) { return rfExprChainFamily(n->kind) == 4; });
    Operand first = boolean(chain.bottom(), depth + 1);
    const int32_t reg = newBool();
    bool pure = first.pure;
    emit(Op::MoveBool, reg, first.reg);
    for (size_t i = chain.size(); i-- > 0;) {
        const size_t decided = emit(Op::JumpIfDecided, 0, reg, -1, chain[i]->kind);
        Operand right = boolean(chain[i]->right, depth + 1);
        emit(Op::MoveBool, reg, right.reg);
        land(decided);
        pure = pure && right.pure;
    }
    return {reg, pure, false};
}

RFExprProgramBuilder::Operand RFExprProgramBuilder::text(const RFExprNode* node, int depth)
{
    if (!node || depth > kMostDepth)
        return node ? treeText(node) : Operand{newText({}, true), true, false};
    const int16_t kind = node->kind;
    switch (kind) {
    case RFK_CONST_STRING: {
        RFExprString* value = static_cast<const RFExprStringConst*>(node)->text;
        Text t{value ? value->text : nullptr,
            value ? std::char_traits<char16_t>::length(value->text) : 0, value};
        return {newText(t, true), true, false};
    }
    case RFK_COLUMN_STRING: {
        bool stored;
        const RFColumnDef* definition = column(node, &stored);
        if (!stored)
            break;
        if (!definition)
            return {newText({}, true), true, false};
        int32_t reg = newText();
        emit(Op::ItemText, reg, item(static_cast<const RFExprColumnRef*>(node)), -1,
            definition->type);
        return {reg, true, false};
    }
    case RFK_CONCAT:
        return concatenation(node, depth);
    case RFK_UPPER:
    case RFK_LOWER:
    case RFK_WORDCAP: {
        Operand value = text(static_cast<const RFExprUnary*>(node)->operand, depth + 1);
        int32_t reg = newText();
        emit(Op::MapCase, reg, value.reg, -1, kind);
        return {reg, value.pure, false};
    }
    case RFK_STRING_DATE:
    case RFK_STRING_TIME: {
        // A format given as a constant (a null one makes the value null);
        // any other format is left to the evaluators.
        auto* binary = static_cast<const RFExprBinary*>(node);
        const char16_t* format = nullptr;
        if (binary->right) {
            if (binary->right->kind != RFK_CONST_STRING)
                break;
            const RFExprString* value = static_cast<const RFExprStringConst*>(binary->right)->text;
            if (!value)
                return {newText({}, true), true, false};
            format = value->text;
        }
        Operand value = date(binary->left, depth + 1);
        int32_t reg = newText();
        emit(Op::DateText, reg, value.reg, -1, kind, format);
        return {reg, value.pure, false};
    }
    case RFK_IF_STRING:
        return choice(node, depth, Op::MoveText,
            [this](const RFExprNode* branch, int d) { return text(branch, d); });
    default:
        break;
    }
    return treeText(node);
}

// a + b + ... of texts, in one buffer.  The evaluators stop at a null
// operand before evaluating the ones after it, and turn operands of other
// types into text: a chain with an evaluators' step after its first operand,
// or an operand that is not text, is left to them whole.
RFExprProgramBuilder::Operand RFExprProgramBuilder::concatenation(const RFExprNode* node, int depth)
{
    const Mark start = mark();
    RFOperatorChain<const RFExprBinary> chain(
        node, [](const RFExprNode* n) { return n->kind == RFK_CONCAT; });
    const size_t count = chain.size() + 1;
    std::vector<int32_t> operands;
    bool pure = true;
    for (size_t i = 0; i < count; ++i) {
        const RFExprNode* operand = i == 0 ? chain.bottom() : chain[count - 1 - i]->right;
        if (rfExprResultType(operand) != RFT_STRING) {
            drop(start);
            return treeText(node);
        }
        Operand part = text(operand, depth + 1);
        if (i > 0 && !part.pure) {
            drop(start);
            return treeText(node);
        }
        pure = pure && part.pure;
        operands.push_back(part.reg);
    }
    const auto at = static_cast<int32_t>(p_.operandLists_.size());
    p_.operandLists_.insert(p_.operandLists_.end(), operands.begin(), operands.end());
    int32_t reg = newText();
    emit(Op::Concat, reg, at, static_cast<int32_t>(operands.size()));
    return {reg, pure, false};
}

RFExprProgramBuilder::Operand RFExprProgramBuilder::date(const RFExprNode* node, int depth)
{
    if (node && depth <= kMostDepth &&
        (node->kind == RFK_COLUMN_DATE || node->kind == RFK_COLUMN_TIME ||
            node->kind == RFK_COLUMN_DATETIME)) {
        bool stored;
        const RFColumnDef* definition = column(node, &stored);
        if (stored) {
            int32_t reg = newDate();
            if (definition)
                emit(Op::ItemDate, reg, item(static_cast<const RFExprColumnRef*>(node)), -1,
                    definition->type);
            return {reg, true, false};
        }
    }
    int32_t reg = newDate();
    emit(Op::TreeDate, reg, -1, -1, 0, node);
    return {reg, false, true};
}

RFExprProgram::RFExprProgram(const RFExprNode* node, const RFEvalContext* context)
    : node_(node), table_(context ? rfEvalTable(context) : nullptr)
{
    if (!node || !table_)
        return;
    rootType_ = rfExprResultType(node);
    RFExprProgramBuilder builder(*this);
    RFExprProgramBuilder::Operand root{};
    switch (rootType_) {
    case RFT_NUMBER:
        root = builder.number(node, 0);
        break;
    case RFT_BOOLEAN:
        root = builder.boolean(node, 0);
        break;
    case RFT_STRING:
        root = builder.text(node, 0);
        break;
    case RFT_DATE:
    case RFT_TIME:
        root = builder.date(node, 0);
        break;
    default:
        return;
    }
    root_ = root.reg;
    compiled_ = !root.tree && steps_.size() <= kMostSteps;
    buffers_.resize(texts_.size());
    blockable_ = blockable();
}

bool RFExprProgram::blockable() const
{
    if (!compiled_ || rootType_ != RFT_NUMBER ||
        numbers_.size() + bools_.size() > kMostBlockRegisters)
        return false;
    return std::all_of(steps_.begin(), steps_.end(), [](const Step& s) {
        switch (s.op) {
        case Op::ItemNumber:
        case Op::ItemDouble:
        case Op::ItemLength:
        case Op::Add:
        case Op::Subtract:
        case Op::Multiply:
        case Op::Divide:
        case Op::Arithmetic:
        case Op::Negate:
        case Op::Compare:
        case Op::Not:
        case Op::Select:
            return true;
        default:
            return false;
        }
    });
}

RFExprProgram::~RFExprProgram() = default;

bool RFExprProgram::runnable(const RFEvalContext* context) const
{
    // The steps read items without the table's hooks, and texts need the
    // report's memory as the evaluators' do.
    if (!compiled_ || !context->report)
        return false;
    const RFTableRecord* table = context->table ? context->table : context->report->table;
    // Criteria rows hold texts where the steps expect the column's type.
    return table == table_ && table_->hookSelector == 0 && !rfEvalCriteriaRows(context);
}

void RFExprProgram::run(const RFEvalContext* context)
{
    // Each item once; rows by offset, the same offset one look-up.
    int32_t lastOffset = 0;
    RFRowRecord* lastRow = nullptr;
    bool looked = false;
    for (size_t i = 0; i < itemReads_.size(); ++i) {
        const ItemRead& read = itemReads_[i];
        if (!looked || read.rowOffset != lastOffset) {
            lastOffset = read.rowOffset;
            lastRow = rfEvalRow(context, context->row + read.rowOffset);
            looked = true;
        }
        items_[i] = lastRow ? lastRow->item(read.column) : nullptr;
    }
    const Step* steps = steps_.data();
    const size_t count = steps_.size();
    for (size_t pc = 0; pc < count; ++pc) {
        const Step& s = steps[pc];
        switch (s.op) {
        case Op::ItemNumber:
            numbers_[s.target] = rfEvalItemNumber(items_[s.a], static_cast<uint8_t>(s.kind));
            break;
        case Op::ItemDouble:
            numbers_[s.target] = itemDouble(items_[s.a]);
            break;
        case Op::ItemLength:
            numbers_[s.target] = itemLength(items_[s.a], s.kind);
            break;
        case Op::ItemText: {
            const char16_t* value = itemText(items_[s.a], s.kind);
            texts_[s.target] = {
                value, value ? std::char_traits<char16_t>::length(value) : 0, nullptr};
            break;
        }
        case Op::ItemDate: {
            const void* value = items_[s.a];
            dates_[s.target] = value && s.kind >= 3 && s.kind <= 5
                ? *static_cast<const ShDateTime*>(value)
                : rfNullDateTime();
            break;
        }
        case Op::Add:
            numbers_[s.target] = both(numbers_[s.a], numbers_[s.b], Plus());
            break;
        case Op::Subtract:
            numbers_[s.target] = both(numbers_[s.a], numbers_[s.b], Minus());
            break;
        case Op::Multiply:
            numbers_[s.target] = both(numbers_[s.a], numbers_[s.b], Times());
            break;
        case Op::Divide:
            numbers_[s.target] = both(numbers_[s.a], numbers_[s.b], Over());
            break;
        case Op::Arithmetic:
            numbers_[s.target] = arithmetic(s.kind, numbers_[s.a], numbers_[s.b]);
            break;
        case Op::Negate:
            numbers_[s.target] = negate(numbers_[s.a]);
            break;
        case Op::Length: {
            const Text& t = texts_[s.a];
            numbers_[s.target] = t.text ? static_cast<long double>(t.length) : RF_NULL_NUMBER;
            break;
        }
        case Op::Compare:
            bools_[s.target] = compare(s.kind, numbers_[s.a], numbers_[s.b]);
            break;
        case Op::Not:
            bools_[s.target] = negation(bools_[s.a]);
            break;
        case Op::JumpUnless:
            if (!compare(s.kind, numbers_[s.a], numbers_[s.b]))
                pc = static_cast<size_t>(s.target) - 1;
            break;
        case Op::JumpIfFalse:
            if (bools_[s.a] == 0)
                pc = static_cast<size_t>(s.target) - 1;
            break;
        case Op::JumpIfDecided: {
            const int16_t a = bools_[s.a];
            if (s.kind == RFK_AND ? a == 0 || a == RF_BOOL_NULL : a == 1)
                pc = static_cast<size_t>(s.target) - 1;
            break;
        }
        case Op::Jump:
            pc = static_cast<size_t>(s.target) - 1;
            break;
        case Op::Select:
            numbers_[s.target] = numbers_[bools_[s.c] ? s.a : s.b];
            break;
        case Op::MoveNumber:
            numbers_[s.target] = numbers_[s.a];
            break;
        case Op::MoveBool:
            bools_[s.target] = bools_[s.a];
            break;
        case Op::MoveText:
            texts_[s.target] = texts_[s.a];
            break;
        case Op::MoveDate:
            dates_[s.target] = dates_[s.a];
            break;
        case Op::MapCase: {
            const Text source = texts_[s.a];
            if (!source.text) {
                texts_[s.target] = {};
                break;
            }
            std::u16string& out = buffers_[s.target];
            out.assign(source.text, source.length);
            rfEvalMapCase(s.kind, out.data(), out.size());
            texts_[s.target] = {out.data(), out.size(), nullptr};
            break;
        }
        case Op::DateText: {
            std::u16string& out = buffers_[s.target];
            out.resize(RF_EVAL_FORMAT_ROOM + 1);
            if (rfEvalDateTimeText(
                    s.kind, dates_[s.a], static_cast<const char16_t*>(s.node), out.data()))
                texts_[s.target] = {
                    out.data(), std::char_traits<char16_t>::length(out.data()), nullptr};
            else
                texts_[s.target] = {};
            break;
        }
        case Op::Concat: {
            const int32_t* operands = operandLists_.data() + s.a;
            size_t total = 0;
            bool null = false;
            for (int32_t i = 0; i < s.b && !null; ++i) {
                const Text& part = texts_[operands[i]];
                total += part.length;
                null = !part.text || static_cast<int64_t>(total) > RF_MAX_STRING;
            }
            if (null) {
                texts_[s.target] = {};
                break;
            }
            std::u16string& out = buffers_[s.target];
            out.clear();
            for (int32_t i = 0; i < s.b; ++i)
                out.append(texts_[operands[i]].text, texts_[operands[i]].length);
            texts_[s.target] = {out.data(), out.size(), nullptr};
            break;
        }
        case Op::TreeNumber:
            numbers_[s.target] = s.a >= 0 && isNull(numbers_[s.a])
                ? RF_NULL_NUMBER
                : rfExprEvalNumber(static_cast<const RFExprNode*>(s.node), context);
            break;
        case Op::TreeBool:
            bools_[s.target] = rfExprEvalBool(static_cast<const RFExprNode*>(s.node), context);
            break;
        case Op::TreeText: {
            RFExprString* value = rfExprEvalString(static_cast<const RFExprNode*>(s.node), context);
            if (value)
                held_.push_back(value);
            texts_[s.target] = {value ? value->text : nullptr,
                value ? std::char_traits<char16_t>::length(value->text) : 0, value};
            break;
        }
        case Op::TreeDate:
            rfExprEvalDateTime(&dates_[s.target], static_cast<const RFExprNode*>(s.node), context);
            break;
        }
    }
}

void RFExprProgram::releaseHeld(const RFEvalContext* context)
{
    if (held_.empty())
        return;
    for (RFExprString* value : held_)
        rfEvalRelease(context, value);
    held_.clear();
}

void RFExprProgram::Numbers(const RFEvalContext* context, int32_t first, int32_t count, double* out)
{
    if (!blockable_ || !runnable(context)) {
        RFEvalContext at = *context;
        for (int32_t i = 0; i < count; ++i) {
            at.row = first + i;
            out[i] = static_cast<double>(Number(&at));
        }
        return;
    }
    if (blockForms_.empty())
        prepareBlocks();
    for (int32_t done = 0; done < count; done += kBlock)
        runBlock(first + done, std::min(kBlock, count - done), out + done);
}

// Where a run over a block keeps each number register (in a program
// without jumps each register is written by one step at most): a register
// that no step writes is a constant, read as one value for every row; one
// written by an item read of a number column or a text length holds doubles
// (exactly the values), which are cheaper to store and load than the
// extended values of the others.
void RFExprProgram::prepareBlocks()
{
    blockForms_.assign(numbers_.size(), kConstant);
    for (const Step& s : steps_) {
        if (s.op == Op::Compare || s.op == Op::Not)
            continue;
        const bool exact = s.op == Op::ItemDouble || s.op == Op::ItemLength;
        blockForms_[s.target] = exact ? kDouble : kExtended;
    }
    blockItems_.resize(itemReads_.size() * kBlock);
    blockNumbers_.resize(numbers_.size() * kBlock);
    blockDoubles_.resize(numbers_.size() * kBlock);
    blockBools_.resize(bools_.size() * kBlock);
}

namespace {

// The values of a number register over a block, by where it is kept.
struct ExtendedValues {
    const long double* p;
    long double operator[](int32_t i) const { return p[i]; }
};
struct DoubleValues {
    const double* p;
    long double operator[](int32_t i) const { return p[i]; }
};
struct ConstantValue {
    long double v;
    long double operator[](int32_t) const { return v; }
};

}  // namespace

// Calls f with the values of the register over the block.
template <typename F>
inline void RFExprProgram::withValues(int32_t reg, F f) const
{
    switch (blockForms_[reg]) {
    case kConstant:
        f(ConstantValue{numbers_[reg]});
        break;
    case kDouble:
        f(DoubleValues{blockDoubles_.data() + reg * kBlock});
        break;
    default:
        f(ExtendedValues{blockNumbers_.data() + reg * kBlock});
        break;
    }
}

template <typename F>
inline void RFExprProgram::withValues(int32_t a, int32_t b, F f) const
{
    withValues(a, [&](auto x) { withValues(b, [&](auto y) { f(x, y); }); });
}

// The steps of a program without jumps, each over the rows of the block
// before the next.
void RFExprProgram::runBlock(int32_t first, int32_t count, double* out)
{
    int32_t rowCount;
    RFRowRecord* const* rows = rfEvalRows(table_, &rowCount);
    for (size_t k = 0; k < itemReads_.size(); ++k) {
        const ItemRead& read = itemReads_[k];
        const void** items = blockItems_.data() + k * kBlock;
        for (int32_t i = 0; i < count; ++i) {
            const int64_t index = static_cast<int64_t>(first) + i + read.rowOffset;
            RFRowRecord* row = index >= 0 && index < rowCount ? rows[index] : nullptr;
            items[i] = row ? row->item(read.column) : nullptr;
        }
    }
    // The values of a register or item slot over the block.
    const auto extended = [this](int32_t reg) { return blockNumbers_.data() + reg * kBlock; };
    const auto doubles = [this](int32_t reg) { return blockDoubles_.data() + reg * kBlock; };
    const auto bools = [this](int32_t reg) { return blockBools_.data() + reg * kBlock; };
    const auto items = [this](int32_t slot) { return blockItems_.data() + slot * kBlock; };
    for (const Step& s : steps_) {
        const auto binary = [&](auto operation) {
            long double* t = extended(s.target);
            withValues(s.a, s.b, [&](auto a, auto b) {
                for (int32_t i = 0; i < count; ++i)
                    t[i] = both(a[i], b[i], operation);
            });
        };
        switch (s.op) {
        case Op::ItemNumber: {
            const void* const* a = items(s.a);
            long double* t = extended(s.target);
            for (int32_t i = 0; i < count; ++i)
                t[i] = rfEvalItemNumber(a[i], static_cast<uint8_t>(s.kind));
            break;
        }
        case Op::ItemDouble: {
            const void* const* a = items(s.a);
            double* t = doubles(s.target);
            for (int32_t i = 0; i < count; ++i)
                t[i] = itemDouble(a[i]);
            break;
        }
        case Op::ItemLength: {
            const void* const* a = items(s.a);
            double* t = doubles(s.target);
            for (int32_t i = 0; i < count; ++i)
                t[i] = itemLength(a[i], s.kind);
            break;
        }
        case Op::Add:
            binary(Plus());
            break;
        case Op::Subtract:
            binary(Minus());
            break;
        case Op::Multiply:
            binary(Times());
            break;
        case Op::Divide:
            binary(Over());
            break;
        case Op::Arithmetic: {
            long double* t = extended(s.target);
            withValues(s.a, s.b, [&](auto a, auto b) {
                for (int32_t i = 0; i < count; ++i)
                    t[i] = arithmetic(s.kind, a[i], b[i]);
            });
            break;
        }
        case Op::Negate: {
            long double* t = extended(s.target);
            withValues(s.a, [&](auto a) {
                for (int32_t i = 0; i < count; ++i)
                    t[i] = negate(a[i]);
            });
            break;
        }
        case Op::Compare: {
            int16_t* t = bools(s.target);
            withValues(s.a, s.b, [&](auto a, auto b) {
                for (int32_t i = 0; i < count; ++i)
                    t[i] = compare(s.kind, a[i], b[i]);
            });
            break;
        }
        case Op::Not: {
            const int16_t* a = bools(s.a);
            int16_t* t = bools(s.target);
            for (int32_t i = 0; i < count; ++i)
                t[i] = negation(a[i]);
            break;
        }
        case Op::Select: {
            const int16_t* c = bools(s.c);
            long double* t = extended(s.target);
            withValues(s.a, s.b, [&](auto a, auto b) {
                for (int32_t i = 0; i < count; ++i) {
                    // Both read first, so that the choice needs no branch.
                    const long double x = a[i];
                    const long double y = b[i];
                    t[i] = c[i] ? x : y;
                }
            });
            break;
        }
        default:
            break;
        }
    }
    withValues(root_, [&](auto root) {
        for (int32_t i = 0; i < count; ++i)
            out[i] = static_cast<double>(root[i]);
    });
}

long double RFExprProgram::Number(const RFEvalContext* context)
{
    if (rootType_ != RFT_NUMBER || !runnable(context))
        return rfExprEvalNumber(node_, context);
    run(context);
    releaseHeld(context);
    return numbers_[root_];
}

int16_t RFExprProgram::Bool(const RFEvalContext* context)
{
    if (rootType_ != RFT_BOOLEAN || !runnable(context))
        return rfExprEvalBool(node_, context);
    run(context);
    releaseHeld(context);
    return bools_[root_];
}

RFExprString* RFExprProgram::String(const RFEvalContext* context)
{
    if (rootType_ != RFT_STRING || !runnable(context))
        return rfExprEvalString(node_, context);
    run(context);
    const Text& result = texts_[root_];
    RFExprString* value = nullptr;
    if (result.value) {
        // A constant's or an evaluated string, handed on as the evaluators do.
        value = result.value;
        ++value->refs;
    } else if (result.text) {
        value = rfEvalNewString(context, result.text, result.length);
    }
    releaseHeld(context);
    return value;
}

ShDateTime RFExprProgram::DateTime(const RFEvalContext* context)
{
    ShDateTime value;
    if ((rootType_ != RFT_DATE && rootType_ != RFT_TIME) || !runnable(context)) {
        rfExprEvalDateTime(&value, node_, context);
        return value;
    }
    run(context);
    releaseHeld(context);
    return dates_[root_];
}
