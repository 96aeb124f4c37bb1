// The crosstab's header key texts as a table section holds them (the texts
// separated by U+0001 here, the first byte the number of value columns),
// and control clauses as the crosstab takes them apart: the reader keeps
// every key inside its text, and a clause written again reads back with the
// same values.

#include <string>
#include <vector>

#include "engine/crosstab/clause_text.h"
#include "engine/crosstab/header_keys.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t columns = data[0];
    const std::u16string text = fuzz::terminatedText(data + 1, size - 1);
    std::vector<std::u16string> texts(1);
    for (char16_t c : text) {
        if (c == 1)
            texts.emplace_back();
        else
            texts.back() += c;
    }
    std::vector<std::vector<std::u16string>> keys;
    if (rfCrosstabReadHeaderTexts(texts, columns, &keys)) {
        if (keys.size() != static_cast<size_t>(columns))
            __builtin_trap();
        for (const auto& list : keys)
            for (const std::u16string& key : list)
                if (key.size() > text.size())
                    __builtin_trap();
    }
    RFClauseText clause(text);
    clause.Set(u"text", text);
    RFClauseText again(clause.Text());
    if (again.Get(u"text") != text)
        __builtin_trap();
    (void)rfExpandAtReferences(u"k", text);
    (void)rfRenameInExpression(text, u"a", u"b");
    return 0;
}
