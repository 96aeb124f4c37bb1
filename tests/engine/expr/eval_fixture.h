/*
 * Gives the evaluator tests short builders for expression trees and wrappers that evaluate a tree
 * and return a plain C++ value. Each builder takes a node from one memory context, fills it in and
 * returns it as N, so calls nest like the expression they stand for. The wrappers pass the shared
 * evaluation context, whose row and print start a test may change between calls. Nodes are not
 * freed one by one; they stay valid until TearDown destroys the memory context.
 */
#pragma once
// Expression trees built by hand for the evaluators, in a memory context
// that the fixture frees whole.

#include <cmath>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/expr_node.h"
#include "engine/base/report_record.h"
#include "engine/base/value_cell.h"
#include "engine/expr/expr_eval.h"
#include "runtime/memory/mem_context.h"

class EvalFixture : public ::testing::Test {
protected:
    MemContext* memory = nullptr;
    RFReportRecord report{};
    RFEvalContext context{};

    void SetUp() override
    {
        memory = memContextCreate(0);
        report.context = memory;
        context.report = &report;
        context.row = 0;
    }
    void TearDown() override
    {
        // The clock is not part of the memory context, so it needs its own reset to keep one test
        // from affecting the next.
        rfExprSetClock(nullptr);
        memContextDestroy(memory);
    }

    using N = RFExprNode*;

    // T must be the struct that belongs to kind, since the kind is what tells an evaluator how to
    // read the node.
    template <typename T>
    T* node(int16_t kind)
    {
        return rfExprNewNode<T>(memory, nullptr, kind);
    }
    N num(double value)
    {
        auto* n = node<RFExprNumber>(RFK_CONST_NUMBER);
        n->value = value;
        return n;
    }
    N nullNum() { return num(RF_NULL_NUMBER); }
    N str(const std::u16string& text)
    {
        auto* n = node<RFExprStringConst>(RFK_CONST_STRING);
        n->text = rfExprNewString(memory, nullptr, text.data(), text.size());
        return n;
    }
    // A string node that gives null: the string form of a null number.
    N nullStr() { return bin(139, nullNum(), nullptr); }
    N dateTime(int16_t kind, int y, int mo, int d, int h, int mi, int s, uint32_t us = 0)
    {
        auto* n = node<RFExprDateTimeConst>(kind);
        dtSet(&n->value, y, mo, d, h, mi, s, static_cast<int32_t>(us));
        // dtSet fills both halves, so the unwanted one is marked missing afterwards; the other
        // order would overwrite the mark.
        if (kind == RFK_CONST_DATE)
            n->value.hour = DT_NO_TIME;
        if (kind == RFK_CONST_TIME)
            n->value.year = DT_NO_DATE;
        return n;
    }
    N date(int y, int mo, int d) { return dateTime(RFK_CONST_DATE, y, mo, d, 0, 0, 0); }
    N time(int h, int mi, int s, uint32_t us = 0)
    {
        // The date 1900-01-01 is only filler: dateTime replaces its year with DT_NO_DATE for this
        // kind.
        return dateTime(RFK_CONST_TIME, 1900, 1, 1, h, mi, s, us);
    }
    N dec(const std::u16string& text)
    {
        auto* n = node<RFExprDecimalConst>(RFK_CONST_DECIMAL);
        shAsciiToDec(&n->value, text.c_str());
        return n;
    }
    // The operand may be null, which stands for an argument that was left out.
    N un(int16_t kind, N operand)
    {
        auto* n = node<RFExprUnary>(kind);
        n->operand = operand;
        return n;
    }
    N bin(int16_t kind, N left, N right)
    {
        auto* n = node<RFExprBinary>(kind);
        n->left = left;
        n->right = right;
        return n;
    }
    N ter(int16_t kind, N a, N b, N c)
    {
        auto* n = node<RFExprTernary>(kind);
        n->first = a;
        n->second = b;
        n->third = c;
        return n;
    }
    N quad(int16_t kind, N a, N b, N c, N d)
    {
        auto* n = node<RFExprQuad>(kind);
        n->operands[0] = a;
        n->operands[1] = b;
        n->operands[2] = c;
        n->operands[3] = d;
        return n;
    }
    N list(std::initializer_list<N> items)
    {
        auto* n = node<RFExprValueList>(RFK_VALUE_LIST);
        n->count = static_cast<uint16_t>(items.size());
        // The array comes from the same memory context as the nodes and so lives exactly as long.
        n->elements = static_cast<N*>(rfExprAlloc(memory, nullptr, sizeof(N) * items.size()));
        int i = 0;
        for (N item : items)
            n->elements[i++] = item;
        return n;
    }
    // case( selector when list then result ... else elseNode )
    N caseOf(
        int16_t kind, int16_t selectorType, N selector, std::initializer_list<N> pairs, N elseNode)
    {
        auto* n = node<RFExprCase>(kind);
        n->selector = selector;
        n->selectorType = selectorType;
        n->elseNode = elseNode;
        // The pairs arrive flat as list, result, list, result, so four entries make a count of 2.
        // The number of entries must be even.
        n->pairCount = static_cast<uint16_t>(pairs.size() / 2);
        n->pairs = static_cast<N*>(rfExprAlloc(memory, nullptr, sizeof(N) * pairs.size()));
        int i = 0;
        for (N p : pairs)
            n->pairs[i++] = p;
        return n;
    }

    long double number(N n) { return rfExprEvalNumber(n, &context); }
    int16_t boolean(N n) { return rfExprEvalBool(n, &context); }
    // The text of a string node; "<null>" for none.
    std::u16string text(N n)
    {
        RFExprString* s = rfExprEvalString(n, &context);
        if (!s)
            return u"<null>";
        // The copy comes before the release, after which s must not be read.
        std::u16string out = s->text;
        rfExprReleaseString(memory, s);
        return out;
    }
    ShDateTime dt(N n)
    {
        ShDateTime v;
        rfExprEvalDateTime(&v, n, &context);
        return v;
    }
    std::u16string decimalText(N n)
    {
        ShDecimal v;
        rfExprEvalDecimal(&v, n, &context);
        // A null decimal is recognised by its flag before any conversion to text.
        if (v.flags & SHDEC_NULL)
            return u"<null>";
        WCHAR buffer[SHDEC_TEXT_SIZE];
        // The characters are copied into the returned string before the local buffer goes out of
        // scope.
        return shDecToAscii(buffer, &v);
    }
};

// Meant for ASCII text in failure messages; inline lets several test sources include this header
// and still link together.
inline std::string narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}
