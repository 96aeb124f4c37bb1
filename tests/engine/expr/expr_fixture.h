/*
 * Gives expression tests a fresh memory context and symbols describing ten columns of mixed types,
 * so that texts compile against column descriptions alone. The compile helper passes a source text
 * through the symbols, and a cell it returns stays with the test, which hands it to release before
 * TearDown destroys the context.
 */
#pragma once
// A report-sized memory context with expression symbols over a small table.

#include <string>

#include <gtest/gtest.h>

#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/expr_tree.h"
#include "runtime/memory/mem_context.h"

class ExprFixture : public ::testing::Test {
protected:
    MemContext* context = nullptr;
    RFExprSymbols* symbols = nullptr;
    char16_t error[RF_EXPR_ERROR_CHARS] = {};

    void SetUp() override
    {
        context = memContextCreate(0);
        const RFExprColumn columns[] = {
            {u"X", RF_COLTYPE_NUMBER, 0},
            {u"Y", RF_COLTYPE_NUMBER, 0},
            {u"Name", RF_COLTYPE_STRING, 21},
            {u"b", RF_COLTYPE_NUMBER, 0},
            {u"d", RF_COLTYPE_DATE, 0},
            {u"t", RF_COLTYPE_TIME, 0},
            {u"dt", RF_COLTYPE_DATETIME, 0},
            {u"amount", RF_COLTYPE_DECIMAL, 0},
            {u"s", RF_COLTYPE_STRING, 5},
            {u"n", RF_COLTYPE_LONG, 0},
        };
        symbols = rfExprSymbolsCreate(context, nullptr, columns, std::size(columns));
        symbols->groupCount = 2;
    }

    void TearDown() override
    {
        // The symbols were created from the context, so they go before it.
        rfExprSymbolsFree(symbols);
        memContextDestroy(context);
    }

    // Compiles the text as rfExprCompile does for its callers.
    RFValueCell* compile(const std::u16string& text, int16_t kind, int16_t defaultForm = 0)
    {
        // The symbols borrow the characters of text, so the pointer is cleared after compiling,
        // before a caller's temporary string dies.
        symbols->sourceText = text.c_str();
        RFValueCell* cell = rfExprCompile(symbols, kind, defaultForm, error);
        symbols->sourceText = nullptr;
        return cell;
    }

    std::u16string errorText() const { return error; }

    void release(RFExprNode* node) { rfExprFree(context, node); }
};
