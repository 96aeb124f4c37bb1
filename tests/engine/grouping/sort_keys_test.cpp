// Sort texts, column keys and comparing two rows by a key.

#include "engine/base/table_record.h"
#include "engine/grouping/sort_keys.h"
#include "tests/engine/grouping/aggregate_fixture.h"

namespace {

using SortKeys = AggregateFixture;

// A null text gives an empty string. Each UTF-16 unit is cut to one char, so only ASCII texts come
// through unchanged.
std::string narrowText(const char16_t* text)
{
    std::u16string t = text ? text : u"";
    return std::string(t.begin(), t.end());
}

TEST_F(SortKeys, SpecificationsGiveKeysWithDirections)
{
    struct Case {
        const char16_t* text;
        // The number is the key's descending field: d sets 1 and s adds 2, so "ds" gives 3 and "s"
        // alone gives 2.
        const char* keys;  // text:direction ...
    };
    const Case cases[] = {
        {u"x desc, y", "x:1 y:0"},
        {u"x D", "x:1"},
        {u"name A, y ds,b s", "name:0 y:3 b:2"},
        {u"x + y Descending", "x + y:1"},
        {u"len(name), x", "len(name):0 x:0"},
        // A key that does not parse ends the list.
        {u"x, )(, y", "x:0"},
    };
    for (const Case& c : cases) {
        // The parser takes its text from the symbols, not from an argument, so it must be set
        // before each call.
        symbols->sourceText = c.text;
        RFSortSpec* spec = rfParseSortSpec(symbols, 1);
        symbols->sourceText = nullptr;
        ASSERT_NE(spec, nullptr) << narrowText(c.text);
        std::string keys;
        for (int16_t i = 0; i < spec->count; ++i) {
            // The cell's source holds the key without its direction word: "x + y Descending"
            // leaves "x + y".
            keys += (i ? " " : "") + narrowText(spec->keys[i].cell->source) + ":" +
                std::to_string(spec->keys[i].descending);
        }
        EXPECT_EQ(keys, c.keys) << narrowText(c.text);
        rfSortSpecFree(context, spec);
    }
    // Without the allow flag the end of the text ends the parse with nothing.
    symbols->sourceText = u"x desc, y";
    EXPECT_EQ(rfParseSortSpec(symbols, 0), nullptr);
    symbols->sourceText = nullptr;
}

TEST_F(SortKeys, ColumnKeysByType)
{
    // Column numbers start at 1, and a number past the last column, such as 99 below, gives null
    // instead of a key.
    RFValueCell* key = rfExprColumnKey(symbols, 3);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->kind, RFK_CELL_STRING);
    EXPECT_EQ(narrowText(key->source), "name");
    EXPECT_EQ(key->expression->kind, RFK_COLUMN_STRING);
    rfExprFree(context, key);
    key = rfExprColumnKey(symbols, 5);
    EXPECT_EQ(key->kind, RFK_CELL_DATETIME);
    EXPECT_EQ(key->expression->kind, RFK_COLUMN_DATE);
    rfExprFree(context, key);
    EXPECT_EQ(rfExprColumnKey(symbols, 99), nullptr);

    // A column name that begins with a digit is not used as the key's source; the column's number
    // stands there instead, as "#1".
    const RFExprColumn digits[] = {{u"1st", RF_COLTYPE_NUMBER, 0}};
    RFExprSymbols* other = rfExprSymbolsCreate(context, nullptr, digits, 1);
    key = rfExprColumnKey(other, 1);
    EXPECT_EQ(narrowText(key->source), "#1");
    rfExprFree(context, key);
    rfExprSymbolsFree(other);
}

TEST_F(SortKeys, RowsCompareByEvaluatedKeys)
{
    numbers(1, {3, std::nullopt, 5, std::nullopt});
    RFValueCell* key = compile(u"x", RFK_CELL_ANY);
    RFValueCell* previous = compile(u"x[-1]", RFK_CELL_ANY);
    ASSERT_TRUE(key && previous);
    // Starting at -1, a value neither check expects, shows that the first comparison really writes
    // 0 when it meets no null.
    int32_t nullSeen = -1;
    RFRowCompareArgs args{};
    args.context = &eval;
    args.key = key;
    args.nullSeen = &nullSeen;
    auto compareRecords = [&](int32_t a, int32_t b) {
        args.rowA = primary->Row(a);
        args.rowB = primary->Row(b);
        // With both indices at -1 the rows are given by their record pointers alone.
        args.indexA = args.indexB = -1;
        return rfExprCompareRows(&args);
    };
    EXPECT_EQ(compareRecords(0, 2), -1);
    EXPECT_EQ(nullSeen, 0);
    EXPECT_EQ(compareRecords(1, 3), 0);
    EXPECT_EQ(nullSeen, 1);
    EXPECT_EQ(compareRecords(1, 0), -1);  // null first
    // The buffer is whole again after each comparison.
    EXPECT_EQ(primary->Count(), 4);
    // The last comparison had row 1 as rowA, so the same record must still lie at that place.
    EXPECT_EQ(primary->Row(1), args.rowA);

    // By index, a relative reference reads the real neighbouring row.
    args.key = previous;
    // rowA and rowB still hold rows 1 and 0 from the last call; only the indices name rows 1 and
    // 3.
    args.indexA = 1;  // x[-1] = 3
    args.indexB = 3;  // x[-1] = 5
    EXPECT_EQ(rfExprCompareRows(&args), -1);
}

}  // namespace
