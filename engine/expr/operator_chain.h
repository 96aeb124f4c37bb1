#pragma once
// Chains of two-operand operators.  The parser makes a + b - c ... a tree that
// leans left, one node deeper for every operator, so a generated expression
// of thousands of terms is thousands of nodes deep.  Code that would follow
// the left operands by recursion collects the chain instead and works
// through it in a loop: a chain of any length costs no stack.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/base/expr_node.h"

// The families of operators whose chains the evaluators work through in a
// loop; 0 for any other kind.  The depth limit of trees counts a left operand
// of the same family as its parent as no deeper.
inline int rfExprChainFamily(int16_t kind)
{
    if ((kind >= RFK_MULTIPLY && kind <= RFK_DIVIDE) || kind == RFK_POWER)
        return 1;
    if (kind >= RFK_MULTIPLY_DECIMAL && kind <= RFK_DIVIDE_DECIMAL)
        return 2;
    if (kind == RFK_CONCAT)
        return 3;
    if (kind == RFK_AND || kind == RFK_OR)
        return 4;
    return 0;
}

// The two-operand nodes from `top` down the left operands while `inChain`
// holds for a node, top first; `bottom` is the left operand of the lowest.
// `Binary` is RFExprBinary or const RFExprBinary.
template <typename Binary>
class RFOperatorChain {
public:
    using Node = std::conditional_t<std::is_const_v<Binary>, const RFExprNode, RFExprNode>;

    template <typename InChain>
    RFOperatorChain(Node* top, InChain inChain)
    {
        Node* node = top;
        while (node && inChain(static_cast<const RFExprNode*>(node))) {
            Binary* binary = static_cast<Binary*>(node);
            if (count_ < kLocal)
                local_[count_] = binary;
            else
                more_.push_back(binary);
            ++count_;
            node = binary->left;
        }
        bottom_ = node;
    }
    RFOperatorChain(const RFOperatorChain&) = delete;
    RFOperatorChain& operator=(const RFOperatorChain&) = delete;

    size_t size() const { return count_; }
    // The node i levels below the top.
    Binary* operator[](size_t i) const { return i < kLocal ? local_[i] : more_[i - kLocal]; }
    Node* bottom() const { return bottom_; }

private:
    static constexpr size_t kLocal = 8;
    Binary* local_[kLocal];
    std::vector<Binary*> more_;
    size_t count_ = 0;
    Node* bottom_ = nullptr;
};
