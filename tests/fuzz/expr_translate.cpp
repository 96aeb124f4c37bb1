// The expression translator over the trees the compiler makes of any text:
// the first byte picks the target and whether the page may use JavaScript
// 4.0; the rest is the expression.  A translation that answers text never
// holds "</" (which would end the script element around it), and every
// target of the same tree is translated by one translator, one after the
// other.

#include <cstring>

#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_tree.h"
#include "runtime/memory/mem_context.h"
#include "tests/fuzz/fuzz_input.h"
#include "web/html/expr_translator.h"

namespace {

// Columns of the symbols: x number, s string, d date, t time, dt datetime,
// amount decimal.
const RFExprColumn kColumns[] = {
    {u"x", RF_COLTYPE_NUMBER, 0},
    {u"s", RF_COLTYPE_STRING, 10},
    {u"d", RF_COLTYPE_DATE, 0},
    {u"t", RF_COLTYPE_TIME, 0},
    {u"dt", RF_COLTYPE_DATETIME, 0},
    {u"amount", RF_COLTYPE_DECIMAL, 0},
};
constexpr int kColumnCount = 6;
constexpr int32_t kTargets = RF_EXPR_TARGET_DATETIME + 1;
constexpr uint8_t kJavaScript40Bit = 0x80;

void translateAll(RFExprTranslator& translator, const RFExprNode* root, int32_t first)
{
    std::vector<std::u16string> sections;
    for (int32_t i = 0; i < kTargets; ++i) {
        const int32_t target = (first + i) % kTargets;
        const char16_t* text = translator.translate(target, root, u"result", &sections);
        if (text && std::u16string_view(text).find(u"</") != std::u16string_view::npos)
            __builtin_trap();
    }
    std::u16string comment;
    translator.writeSourceComment(comment, root);
    if (comment.find(u"*/") != comment.size() - 4)  // only the comment's own end
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t first = (data[0] & ~kJavaScript40Bit) % kTargets;
    const bool javaScript40 = (data[0] & kJavaScript40Bit) != 0;
    const std::u16string source = fuzz::terminatedText(data + 1, size - 1);

    MemContext* context = memContextCreate(0);
    RFExprSymbols* symbols = rfExprSymbolsCreate(context, nullptr, kColumns, kColumnCount);
    symbols->groupCount = 2;
    char16_t error[RF_EXPR_ERROR_CHARS];
    symbols->sourceText = source.c_str();
    RFValueCell* cell = rfExprCompile(symbols, RFK_CELL_ANY, 0, error);
    symbols->sourceText = nullptr;
    if (cell) {
        RFExprTranslator translator(nullptr, javaScript40);
        translateAll(translator, cell, first);
        if (cell->expression)
            translateAll(translator, cell->expression, first);
        rfExprFree(context, cell);
    }
    rfExprSymbolsFree(symbols);
    memContextDestroy(context);
    return 0;
}
