// The SQL select scanners over any text: keywords, the place of the WHERE
// clause, items of the select list, dotted names and the FROM clause's
// tables and outer joins, the predicates of WHERE and HAVING clauses, and
// the small rewrites of SQL text.  The first byte picks the driver's
// dialect.  Answers always lie inside the text.

#include "engine/sql/sql_scanner.h"

#include <string>

#include "engine/sql/from_scanner.h"
#include "engine/sql/sql_names.h"
#include "engine/sql/sql_predicates.h"
#include "engine/sql/sql_text_forms.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/sql_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte is needed for the dialect, so an empty input ends here and data[0] below is
    // always readable.
    if (size == 0)
        return 0;
    // The block's callback reaches this driver through a static pointer that its destructor
    // clears, so the driver has to live as long as any scanner may use the block.
    fuzz::SqlDriver driver(data[0]);
    const std::u16string text = fuzz::terminatedText(data + 1, size - 1);
    MemContext* memory = memContextCreate(0);
    DBITransaction block = driver.block(memory);

    for (const char16_t* keyword : {u"union", u"select", u"where", u"o"}) {
        int32_t found = 0, position = 0, length = 0;
        sqlFindKeyword(&block, keyword, text.c_str(), &found, &position, &length);
        // The end of a match may equal the text's length: "select" found at 0 with length 6 in a
        // text of 6 units passes, while a length of 7 traps.
        if (found && (position < 0 || static_cast<size_t>(position + length) > text.size()))
            __builtin_trap();
    }
    const WCHAR* clause = sqlFirstClause(&block, text.c_str());
    // A null answer is accepted, and so is a pointer to the terminator.
    if (clause && (clause < text.c_str() || clause > text.c_str() + text.size()))
        __builtin_trap();
    for (int32_t n = 1; n <= 3; ++n) {
        WCHAR* item = sqlSelectListItem(&block, text.c_str(), n);
        if (item && std::u16string(item).size() > text.size())
            __builtin_trap();
        memFree(memory, item);
    }
    RFNameParts parts{};
    parts.position = text.c_str();
    // Bit 0 also answers the owner qualification request, so table mode and that answer are on or
    // off together.
    parts.tableMode = data[0] & 1;
    sqlReadName(&block, &parts);
    if (parts.position < text.c_str() || parts.position > text.c_str() + text.size())
        __builtin_trap();

    ShList* tables = nullptr;
    int32_t alias = 0;
    sqlScanFrom(&block, text.c_str(), &tables, &alias);
    shListFreeAll(tables);
    sqlScanFrom(&block, text.c_str(), nullptr, nullptr);
    // With no list to fill, the joins are taken from block.result, so they must be freed before
    // another scanner uses the block.
    sqlFreeJoinList(&block, reinterpret_cast<ShList*>(block.result));

    for (int32_t kind : {RF_PREDICATES_WHERE, RF_PREDICATES_HAVING}) {
        ShList* predicates = nullptr;
        int32_t count = 0;
        sqlScanPredicates(&block, text.c_str(), kind, &predicates, &count);
        // A null list counts as zero predicates, so the reported count must agree even when
        // nothing was built.
        if (count < 0 || static_cast<uint32_t>(count) != (predicates ? shListCount(predicates) : 0))
            __builtin_trap();
        shListFreeAll(predicates);
    }
    int32_t flag = 0;
    sqlIsAggregateSelect(&block, text.c_str(), &flag);
    int32_t position = 0;
    sqlFindForXml(&block, text.c_str(), &position);
    // -1 is allowed, but a found position must lie before the terminator, unlike the clause
    // pointer above.
    if (position < -1 || (position >= 0 && static_cast<size_t>(position) >= text.size()))
        __builtin_trap();
    WCHAR* collapsed = nullptr;
    sqlCollapseBlanks(memory, nullptr, text.c_str(), &collapsed);
    if (collapsed && std::u16string(collapsed).size() > RF_COLLAPSED_MAX)
        __builtin_trap();
    memFree(memory, collapsed);
    memFree(memory, sqlToCrLf(memory, text.c_str()));
    uint8_t bytes[16];
    size_t written = 0;
    sqlHexToBytes(text.c_str(), bytes, sizeof bytes, &written);
    // Exactly 16 bytes may be written, which fills the buffer.
    if (written > sizeof bytes)
        __builtin_trap();
    memContextDestroy(memory);
    return 0;
}
