// Items as text and edit text as items: display and fixed texts, reading an
// item as text, compiled display formats and patterns, the checks of edit
// text by column type, edit style and validation, and the item-error step.

#include <functional>
#include <memory>
#include <string>

#include "engine/base/host_events.h"
#include "engine/base/value_cell.h"
#include "engine/data/accept_text.h"
#include "engine/data/display_format.h"
#include "engine/data/item_access.h"
#include "engine/data/item_text.h"
#include "engine/data/text_to_value.h"
#include "platform/ui/responder.h"
#include "runtime/format/value_formatter.h"
#include "tests/engine/data/item_fixture.h"
#include "tests/engine/model/bare_report_object.h"
#include "tests/support/locale_settings.h"

namespace {

// Cuts each code unit to one char, so it is right only for the plain ASCII texts used here.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The host's side of the item events: the answer it gives, when it takes
// them.
class ItemHost : public RFHostEvents {
public:
    // Left empty, the host answers that it does not want the event, which makes the engine fall
    // back on its own message box.
    std::function<int32_t(int32_t event, const RFItemEventArgs& args)> answer;
    int32_t Send(int32_t, int32_t, int32_t) override { return 0; }
    int32_t SendItem(int32_t event, const RFItemEventArgs& args) override
    {
        return answer ? answer(event, args) : RF_EVENT_NOT_WANTED;
    }
};

// Runs texts through the conversion and accept steps against the fixture's table, with a host
// whose answers the test sets and a log of the message boxes shown. Rows are zero-based in the
// text conversions and one-based in the typed item calls; columns are one-based in both.
class ItemText : public ItemFixture {
protected:
    ItemHost host;
    std::unique_ptr<BareReportObject<>> object;

    void SetUp() override
    {
        ItemFixture::SetUp();
        // The log is shared by the tests, so boxes left by an earlier one would be counted here.
        vx::ui::clearShownLog();
        object = std::make_unique<BareReportObject<>>(report);
        (*object)->SetHostEvents(&host);
    }
    void TearDown() override
    {
        // The report object goes first, while the report's memory context still exists; the base
        // class destroys that context.
        object.reset();
        ItemFixture::TearDown();
    }
    // Copies a text with its terminator into the report's context. Texts given to tblTextToValue
    // are not freed by the tests afterwards: the call takes them over.
    WCHAR* block(const std::u16string& text)
    {
        auto* out = static_cast<WCHAR*>(memAlloc(ctx, (text.size() + 1) * 2, nullptr));
        std::memcpy(out, text.c_str(), (text.size() + 1) * 2);
        return out;
    }
    // The text of a value; frees the block.
    std::string shown(WCHAR* text)
    {
        // Keeps a null pointer apart from an empty text, which some of the cases below depend on.
        std::string out = text ? narrow(text) : "<null>";
        if (text)
            memFree(ctx, text);
        return out;
    }
    ShDateTime moment(int y, int mo, int d, int h, int mi, int s, int32_t us)
    {
        ShDateTime v;
        dtSet(&v, y, mo, d, h, mi, s, us);
        return v;
    }
    // The message boxes shown since the last look.
    std::vector<std::string> boxes()
    {
        // Reading the log also empties it, so a second call in a row gives nothing, and a bare
        // call serves to drop boxes that a test does not look at.
        std::vector<std::string> out;
        for (const vx::ui::Shown& s : vx::ui::shownLog())
            if (s.kind == vx::ui::Shown::Kind::MessageBox)
                out.push_back(narrow(s.box.text));
        vx::ui::clearShownLog();
        return out;
    }
    // Converts text for the item at (row 0, column): "keeps", "rejected",
    // "null" or the new value as ISO text.
    std::string convert(int32_t column, const char16_t* text, const RFItemEdit& edit = {})
    {
        // No value can mean two things: there is nothing to store, or the text was refused. Only
        // this flag tells them apart. The converted value is shown and freed, never stored, so the
        // item stays as it was and repeated calls do not affect each other.
        int32_t accepted = -1;
        void* value =
            tblTextToValue(&report, text ? block(text) : nullptr, 0, column, edit, &accepted);
        if (!value)
            return accepted ? "keeps" : "rejected";
        // The column array is indexed by the one-based column number; its entry 0 stands for no
        // column.
        std::string out = shown(rfItemToIsoText(&report, value, columns[column].type));
        memFree(ctx, value);
        return out;
    }
};

TEST_F(ItemText, ValuesAsText)
{
    ShDecimal price;
    shAsciiToDec(&price, u"12.50");
    const double number = 1234.5;
    const float real = 0.25f;
    const int32_t whole = -7;
    const uint32_t large = 4000000000u;
    // Half a second is 500000 microseconds: the display text drops the trailing zeros and shows 5,
    // the ISO text keeps all six digits.
    ShDateTime withFraction = moment(2024, 3, 1, 10, 20, 30, 500000);
    // Midnight is a real time, unlike the missing one below. The display text leaves it out all
    // the same, while the ISO text writes it in full.
    ShDateTime midnight = moment(2024, 3, 1, 0, 0, 0, 0);
    ShDateTime date = midnight;
    date.hour = DT_NO_TIME;
    ShDateTime time = moment(1900, 1, 1, 10, 20, 30, 120000);
    time.year = DT_NO_DATE;

    // The type says how the untyped pointer is read. A null value and a type without a text form
    // both give an empty text, not a null pointer.
    struct Case {
        const void* value;
        uint8_t type;
        const char* display;
        const char* iso;
    } cases[] = {
        {u"abc", RF_TYPE_CHAR, "abc", "abc"},
        {&number, RF_TYPE_NUMBER, "1234.5", "1234.5"},
        {&price, RF_TYPE_DECIMAL, "12.5", "12.5"},
        {&real, RF_TYPE_REAL, "0.25", "0.25"},
        {&whole, RF_TYPE_LONG, "-7", "-7"},
        {&large, RF_TYPE_ULONG, "4000000000", "4000000000"},
        {&withFraction, RF_TYPE_DATETIME, "3/1/2024 10:20:30:5", "2024-03-01 10:20:30:500000"},
        {&midnight, RF_TYPE_DATETIME, "3/1/2024", "2024-03-01 00:00:00:000000"},
        {&date, RF_TYPE_DATE, "3/1/2024", "2024-03-01"},
        {&time, RF_TYPE_TIME, "10:20:30:12", "10:20:30:120000"},
        {nullptr, RF_TYPE_NUMBER, "", ""},
        {&number, RF_TYPE_BLOB, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(rfItemToText(&report, c.value, c.type, nullptr)), c.display) << c.iso;
        EXPECT_EQ(shown(rfItemToIsoText(&report, c.value, c.type)), c.iso) << c.display;
    }

    // The edit style's fixed date form, and the control's own format.
    RFItemTextStyle iso{nullptr, RF_EDIT_ISO_DATES, nullptr};
    EXPECT_EQ(shown(rfItemToText(&report, &withFraction, RF_TYPE_DATETIME, &iso)),
        "2024-03-01 10:20:30:500000");
    CompiledFormat* format = rfFormatValue(&report, u"yyyy/mm/dd", RF_TYPE_DATE);
    ASSERT_NE(format, nullptr);
    // With a compiled format the text follows that format in place of the default for the type.
    // The format belongs to the caller, who frees it in the report's context.
    RFItemTextStyle styled{format, 0, nullptr};
    EXPECT_EQ(shown(rfItemToText(&report, &date, RF_TYPE_DATE, &styled)), "2024/03/01");
    memFree(ctx, format);
    CompiledFormat* upper = rfFormatValue(&report, u"@@-@", RF_TYPE_CHAR);
    ASSERT_NE(upper, nullptr);
    styled.format = upper;
    EXPECT_EQ(shown(rfItemToText(&report, u"abc", RF_TYPE_CHAR, &styled)), "ab-c");
    memFree(ctx, upper);
}

TEST_F(ItemText, ItemsReadAsText)
{
    ASSERT_EQ(tblSetItemString(&report, 0, 1, 1, u"hello"), 0);
    const double number = 2.5;
    ASSERT_EQ(tblSetItemDouble(&report, 0, 1, 2, &number), 0);

    // Room for three characters and the terminator, matching the limit of 3 passed below.
    WCHAR room[4] = {};
    WCHAR* out = room;
    // A limit above 0 writes into the caller's room. A longer text is cut without an error:
    // "hello" arrives as "hel" with result 0.
    EXPECT_EQ(tblGetItemValue(&report, 0, 1, 1, &out, false, 3, nullptr, nullptr), 0);
    EXPECT_EQ(narrow(room), "hel");
    EXPECT_EQ(tblGetItemValue(&report, 0, 1, 2, &out, false, 3, nullptr, nullptr), 0);
    EXPECT_EQ(narrow(room), "2.5");
    // A null item also empties the room, so the "2.5" of the call before does not linger.
    EXPECT_EQ(tblGetItemValue(&report, 0, 2, 1, &out, false, 3, nullptr, nullptr), RF_ITEM_NULL);
    EXPECT_EQ(room[0], 0);
    EXPECT_EQ(
        tblGetItemValue(&report, 0, 1, 10, &out, false, 3, nullptr, nullptr), RF_ITEM_BAD_TYPE);
    EXPECT_EQ(tblGetItemValue(&report, 0, 3, 1, &out, false, 3, nullptr, nullptr), RF_ITEM_BAD_ROW);

    // With a limit of 0 and a context, the call allocates the whole text itself and reports its
    // length; the caller frees it.
    WCHAR* made = nullptr;
    int32_t length = 0;
    EXPECT_EQ(tblGetItemValue(&report, 0, 1, 1, &made, false, 0, &length, ctx), 0);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(shown(made), "hello");
    // Starts from a pointer that is not null, to show that a null item resets it. A caller may
    // therefore test the pointer without looking at the result code.
    made = room;
    EXPECT_EQ(tblGetItemValue(&report, 0, 2, 1, &made, false, 0, &length, ctx), RF_ITEM_NULL);
    EXPECT_EQ(made, nullptr);

    EXPECT_EQ(tblGetItemTextLength(&report, 0, 1, 1, false), 5);
    EXPECT_EQ(tblGetItemTextLength(&report, 0, 1, 2, false), 3);
    EXPECT_EQ(tblGetItemTextLength(&report, 0, 2, 1, false), RF_ITEM_NULL);
    // The length query gives one code for a bad row and a bad column, unlike the value read above,
    // which names the bad row.
    EXPECT_EQ(tblGetItemTextLength(&report, 0, 9, 1, false), RF_ITEM_NO_BUFFER);
    EXPECT_EQ(tblGetItemTextLength(&report, 0, 1, 99, false), RF_ITEM_NO_BUFFER);

    // These two take a zero-based row: row 0 is the row 1 that was written above.
    EXPECT_EQ(shown(rfGetItemText(&report, 0, 2, nullptr)), "2.5");
    EXPECT_EQ(shown(rfGetItemIsoText(&report, 0, 1)), "hello");
    // A row past the end still gives an allocated empty text, otherwise the result would be
    // "<null>".
    EXPECT_EQ(shown(rfGetItemText(&report, 5, 1, nullptr)), "");
}

TEST_F(ItemText, CompiledFormatsAndPatterns)
{
    // A format that does not compile gives the default of its type; none
    // for strings and for types without a format.
    CompiledFormat* bad = rfFormatValue(&report, u"[nonsense", RF_TYPE_NUMBER);
    ASSERT_NE(bad, nullptr);
    WCHAR text[64];
    // The default format shows 1.5 unchanged, which proves that the rejected text has left no
    // trace in the compiled format.
    fmtFormatDouble(text, 63, bad, 1.5, FMT_KIND_VALUE);
    EXPECT_EQ(narrow(text), "1.5");
    memFree(ctx, bad);
    EXPECT_EQ(rfFormatValue(&report, u"[nonsense", RF_TYPE_CHAR), nullptr);
    // The format itself would do for a number; it is the type that has none.
    EXPECT_EQ(rfFormatValue(&report, u"0", RF_TYPE_BLOB), nullptr);

    // Keyword formats compile to more than their text: the buffer grows.
    CompiledFormat* money = rfFormatValue(&report, u"[currency(7)]", RF_TYPE_DECIMAL);
    EXPECT_NE(money, nullptr);
    memFree(ctx, money);

    WCHAR* pattern = rfPatternCompile(&report, u"^[a-c]+x*$");
    ASSERT_NE(pattern, nullptr);
    memFree(ctx, pattern);
    // An empty pattern compiles to something, so null is left to mean a pattern that does not
    // compile, such as the unclosed bracket below.
    EXPECT_NE(rfPatternCompile(&report, u""), nullptr);
    EXPECT_EQ(rfPatternCompile(&report, u"[abc"), nullptr);
}

TEST_F(ItemText, EditTextByColumnType)
{
    // Many of the cases are refused, and only the result matters here, not the message.
    report.stateB |= RF_B_NO_MESSAGE_BOXES;
    // The limit counts one more than the characters it lets through: with 4, "abc" fits and "abcd"
    // does not.
    columns[1].length = 4;
    // The integer cases sit on both sides of each limit: 2147483647 is taken and 2147483648
    // refused, 4294967295 taken and 4294967296 refused. 3.5e38 is beyond a float's largest value
    // of about 3.4028e38. 2024 is a leap year, so February 29 is a date and February 30 is not.
    struct Case {
        int32_t column;
        const char16_t* text;
        const char* result;
    } cases[] = {
        {1, u"abc", "abc"},
        {1, u"abcd", "rejected"},  // longer than the length limit allows
        {2, u"1,000", "1000"},
        {2, u"0", "keeps"},  // the item holds 0 already
        {2, u"12abc", "rejected"},
        {3, u"1.005", "1.01"},  // rounded to the column's scale
        {4, u"3.5e38", "rejected"},
        {4, u"-3.4e38", "-3.4E+38"},
        {5, u"2147483647", "2147483647"},
        {5, u"2147483648", "rejected"},
        {5, u"-2147483648", "-2147483648"},
        {5, u"12abc", "rejected"},
        {6, u"4294967295", "4294967295"},
        {6, u"4294967296", "rejected"},
        {6, u"-1", "rejected"},
        {7, u"2024-02-29", "2024-02-29"},
        {7, u"2024-02-30", "rejected"},
        {8, u"10:20:30", "10:20:30:000000"},
        {9, u"2024-03-01 10:20:30", "2024-03-01 10:20:30:000000"},
        {2, nullptr, "keeps"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convert(c.column, c.text), c.result)
            << c.column << " " << (c.text ? narrow(c.text) : "null");
}

TEST_F(ItemText, NumbersAreReadWithTheLocalesSeparatorsOrThePlainOnes)
{
    // Swaps the roles of the two separators, so that a text read the wrong way gives a clearly
    // different number.
    ScopedLocaleSettings locale({{u"sDecimal", u","}, {u"sThousand", u"."}});
    // Values are shown with the locale's separators too.
    const RFItemEdit plain{nullptr, 0, true};
    // Without the plain mark "1.234" in a long column is 1234, because the point groups thousands.
    // With it, "1,234.5" is read as 1234.5 and then shown as "1234,5", since the mark changes the
    // reading only.
    struct Case {
        int32_t column;
        const char16_t* text;
        bool plain;
        const char* result;
    } const cases[] = {
        {2, u"1,5", false, "1,5"},
        {2, u"1.234,25", false, "1234,25"},
        {2, u"1.5", true, "1,5"},
        {2, u"1,234.5", true, "1234,5"},
        {3, u"1.234,5", false, "1234,5"},
        {4, u"2,5", false, "2,5"},
        {4, u"2.5", true, "2,5"},
        {5, u"1.234", false, "1234"},
        {5, u"1,234", true, "1234"},
        {6, u"1.234", false, "1234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convert(c.column, c.text, c.plain ? plain : RFItemEdit{}), c.result)
            << c.column << " " << narrow(c.text) << (c.plain ? " plain" : "");
}

TEST_F(ItemText, RejectedTextsAndTheHost)
{
    // Without a handler the rejection is shown and the focus stays.
    EXPECT_EQ(convert(5, u"12abc"), "rejected");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Item '12abc' does not pass the validation test."});

    // The same value in another spelling stores nothing and shows nothing.
    const double thousand = 1000;
    // The comparison is made between values, not texts: "1,000" is read as 1000, which the item
    // already holds.
    tblSetItemDouble(&report, 0, 1, 2, &thousand);
    EXPECT_EQ(convert(2, u"1,000"), "keeps");
    EXPECT_TRUE(boxes().empty());

    // A required item left empty.
    uint32_t required = (1u << 0) | (1u << 19);
    // This word and the one for the code table differ in bits 19 and 22, and that difference alone
    // decides which of the two checks refuses the text.
    EXPECT_EQ(convert(1, nullptr, RFItemEdit{&required, 0, false}), "rejected");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Value required for this item."});

    // A code table that must hold the text.
    uint32_t listed = (1u << 0) | (1u << 22);
    // Each entry is a display text, a tab, the data value and a closing slash. The check goes by
    // the data value: "N" passes, while "No", its display text, is refused.
    columns[1].values = const_cast<WCHAR*>(u"Yes\tY/No\tN/");
    EXPECT_EQ(convert(1, u"N", RFItemEdit{&listed, 0, false}), "N");
    EXPECT_EQ(convert(1, u"No", RFItemEdit{&listed, 0, false}), "rejected");
    // Drops the box of the refusal just made, so the final check sees only what the host's answers
    // cause.
    boxes();

    // The host's answers: 2 takes the text anyway, 3 lets the focus move.
    static int32_t answer;
    static std::u16string seen;
    host.answer = [](int32_t event, const RFItemEventArgs& args) {
        // The event carries a one-based row: the conversion works on row 0 and the host sees 1.
        // The digit is built by adding to '0', which holds for rows up to 9.
        seen = std::u16string(args.text ? args.text : u"") + u"@" + char16_t(u'0' + args.row);
        return event == RF_EVENT_ITEM_ERROR ? answer : RF_EVENT_NOT_WANTED;
    };
    answer = 2;
    EXPECT_EQ(convert(1, u"No", RFItemEdit{&listed, 0, false}), "No");
    EXPECT_EQ(seen, u"No@1");
    // The answer 2 takes the text, but "12abc" gives no number, so the item keeps its value and
    // the text still counts as accepted.
    EXPECT_EQ(convert(5, u"12abc"), "keeps");  // no number to store
    int32_t accepted = -1;
    answer = 3;
    // With the answer 3 nothing is converted, yet the text is reported as accepted so that the
    // focus can leave the field.
    EXPECT_EQ(tblTextToValue(&report, block(u"x1"), 0, 5, RFItemEdit{}, &accepted), nullptr);
    EXPECT_EQ(accepted, 1);
    // A host that answers 2 or 3 has dealt with the error itself, so no message is shown in any of
    // the three cases.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ItemText, CodeTablePairsKeepTheirSlashes)
{
    // A check box's table: "/" inside a value is written twice.
    columns[1].values = const_cast<WCHAR*>(u"a//b\tY/a//b\tN/c\td//e/");
    // Unfolded, the table reads a/b for Y, a/b for N and c for d/e. "b\tY" stands in the raw table
    // across a separator and must not match, so the search has to compare whole data values. An
    // empty text matches no entry either.
    struct Case {
        const char16_t* data;
        const char* display;
    } const cases[] = {
        {u"Y", "a/b"}, {u"N", "a/b"}, {u"d/e", "c"}, {u"b\tY", nullptr}, {u"", nullptr}};
    for (const Case& c : cases) {
        std::u16string display;
        bool found = rfCodeTableDisplay(columns[1], c.data, &display);
        EXPECT_EQ(found, c.display != nullptr) << narrow(c.data);
        if (found && c.display) {
            EXPECT_EQ(narrow(display), c.display);
        }
    }
}

TEST_F(ItemText, ConvertedValuesAreStored)
{
    int32_t accepted = 0;
    // The value comes back in the column's own type, ready to be stored by the next call, which
    // takes it over; nothing is freed here.
    void* value = tblTextToValue(&report, block(u"2,500"), 0, 5, RFItemEdit{}, &accepted);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(tblSetItemConverted(&report, 0, 5, value), 0);
    double number = 0;
    EXPECT_EQ(tblGetItemDouble(&report, 0, 1, 5, &number, false), 0);
    EXPECT_EQ(number, 2500);
    value = tblTextToValue(&report, block(u"abc"), 0, 1, RFItemEdit{}, &accepted);
    EXPECT_EQ(tblSetItemConverted(&report, 0, 1, value), 0);
    EXPECT_EQ(shown(rfGetItemText(&report, 0, 1, nullptr)), "abc");
    // A null pointer is stored as a null item and is no error.
    EXPECT_EQ(tblSetItemConverted(&report, 0, 1, nullptr), 0);
    int32_t isNull = 0;
    tblIsItemNull(&report, 0, 1, 1, false, &isNull);
    EXPECT_EQ(isNull, 1);

    // A given original replaces the one the change would keep.
    auto block = [&](double v) {
        // From here on the name stands for this lambda and hides the fixture's helper for texts.
        auto* p = static_cast<double*>(memAlloc(ctx, sizeof v, nullptr));
        *p = v;
        return p;
    };
    // Zero-based row 1 is the row 2 read back below. Its original would otherwise be the fixture's
    // 0; the given 5 takes its place.
    EXPECT_EQ(tblSetItemAndOriginal(&report, 0, 1, 2, block(7), block(5)), 0);
    EXPECT_EQ(tblGetItemDouble(&report, 0, 2, 2, &number, false), 0);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(tblGetItemDouble(&report, 0, 2, 2, &number, true), 0);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(tblSetItemAndOriginal(&report, 0, 5, 2, block(1), nullptr), RF_ITEM_BAD_ROW);
}

TEST_F(ItemText, AcceptingTheEditFieldsText)
{
    static std::vector<std::string> events;
    static int32_t changedAnswer;
    // The list is static and outlives a run of the test, so it has to start empty.
    events.clear();
    changedAnswer = 0;
    host.answer = [](int32_t event, const RFItemEventArgs& args) {
        // One entry is the event number, the one-based row and the text, for example "256 1 42"
        // for a change of row 0 to 42.
        events.push_back(std::to_string(event) + " " + std::to_string(args.row) + " " +
            narrow(args.text ? args.text : u"<null>"));
        return event == RF_EVENT_ITEM_CHANGED ? changedAnswer : RF_EVENT_NOT_WANTED;
    };
    const double thousand = 1000;
    tblSetItemDouble(&report, 0, 1, 2, &thousand);
    // Column 2 and zero-based row 0, with the changed mark still off.
    RFItemEditState state{2, 0, u"1,000", false, RFItemEdit{}};
    auto number = [&] {
        double v = -1;
        int32_t status = tblGetItemDouble(&report, 0, 1, 2, &v, false);
        return status ? std::to_string(status) : std::to_string(static_cast<int>(v));
    };

    EXPECT_EQ(rfAcceptText(&report, state, nullptr), 1);  // nothing typed
    state.changed = true;
    // Equal values end the step before the host is asked: no event is sent, but the changed mark
    // is cleared.
    EXPECT_EQ(rfAcceptText(&report, state, nullptr), 1);  // the same value
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(state.changed);

    state.changed = true;
    state.fieldText = u"12abc";
    // A refused text keeps the changed mark, so the next call tries again without the mark being
    // set anew.
    EXPECT_EQ(rfAcceptText(&report, state, nullptr), 0);
    EXPECT_TRUE(state.changed);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Item '12abc' does not pass the validation test."});

    state.fieldText = u"42";
    EXPECT_EQ(rfAcceptText(&report, state, nullptr), 1);
    EXPECT_EQ(number(), "42");
    EXPECT_FALSE(state.changed);

    // The host refuses the change, or takes it over itself.
    state.changed = true;
    changedAnswer = 1;
    // A text passed in takes the place of the field's own: the change event carries "7". The item
    // error and its message still quote the field's "42".
    EXPECT_EQ(rfAcceptText(&report, state, u"7"), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Item '42' does not pass the validation test."});
    changedAnswer = 2;
    // The answer 2 counts as success without a store: the item stays 42 and the changed mark is
    // cleared.
    EXPECT_EQ(rfAcceptText(&report, state, u"7"), 1);
    EXPECT_EQ(number(), "42");
    EXPECT_FALSE(state.changed);
    // "12abc" fails the conversion, so only the error event (512) is sent for it. A text that
    // converts is offered as a change (256) first, and an error follows only when the host answers
    // 1.
    EXPECT_EQ(events,
        (std::vector<std::string>{"512 1 12abc", "256 1 42", "256 1 7", "512 1 42", "256 1 7"}));

    changedAnswer = 0;
    state.changed = true;
    // This text stands for a null value and is taken in capitals here and in small letters in
    // query mode.
    EXPECT_EQ(rfAcceptText(&report, state, u"NULL!"), 1);
    EXPECT_EQ(number(), std::to_string(RF_ITEM_NULL));

    // A required item that is null may not be left, typed into or not.
    uint32_t required = (1u << 0) | (1u << 19);
    state.edit.editFlags = &required;
    EXPECT_EQ(rfAcceptText(&report, state, nullptr), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Value required for this item."});

    // The text the edit field shows: a null item through the code table.
    EXPECT_EQ(shown(rfGetCurrentItemText(&report, state)), "");
    // A null item is looked up under the data value "null!", so the field can show a text for it.
    columns[2].values = const_cast<WCHAR*>(u"none\tnull!/one\t1/");
    EXPECT_EQ(shown(rfGetCurrentItemText(&report, state)), "none");
    state.row = 5;
    // A row that does not exist gives a null pointer, while a null item gives an empty text.
    EXPECT_EQ(rfGetCurrentItemText(&report, state), nullptr);
    state.row = 0;

    // A deleted row takes no text.
    primary->Row(0)->trailer->status |= RF_ROW_DELETED;
    state.changed = true;
    // The step reports success so that the focus can move on, but the 5 is not stored and the item
    // is still null.
    EXPECT_EQ(rfAcceptText(&report, state, u"5"), 1);
    EXPECT_EQ(number(), std::to_string(RF_ITEM_NULL));
}

TEST_F(ItemText, CriteriaOfQueryMode)
{
    report.stateA |= RF_A_QUERYMODE;
    // The check is installed for all reports, not for this one alone, so the earlier one is kept
    // and put back at the end.
    const RFCriteriaCheck installed = rfCriteriaCheck();
    rfSetCriteriaCheck([](RFReportRecord*, int32_t, int32_t, const WCHAR* text) {
        // Refuses a criterion that contains a question mark, a rule simple enough to tell refusals
        // of the check from others.
        return std::u16string_view(text).find(u'?') == std::u16string_view::npos;
    });
    RFItemEditState state{2, 0, u"like", true, RFItemEdit{}};
    auto criterion = [&] { return shown(rfGetItemIsoText(&report, 0, 2)); };

    EXPECT_EQ(rfAcceptText(&report, state, nullptr), 1);
    // The bare word comes back in quotes, while "> 5", which starts with an operator, is kept as
    // typed.
    EXPECT_EQ(criterion(), "'like'");
    EXPECT_FALSE(state.changed);
    state.changed = true;
    EXPECT_EQ(rfAcceptText(&report, state, u"> 5"), 1);
    EXPECT_EQ(criterion(), "> 5");
    EXPECT_EQ(rfAcceptText(&report, state, u"5?"), 0);
    // The refused "5?" leaves the earlier criterion in place.
    EXPECT_EQ(criterion(), "> 5");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Specified criterion is invalid."});
    EXPECT_EQ(rfAcceptText(&report, state, u"null!"), 1);
    EXPECT_EQ(criterion(), "");
    rfSetCriteriaCheck(installed);
}

TEST_F(ItemText, ValidationSeesTheEditText)
{
    // validation: gettext() must be "ok"; the message names the rule.
    auto* rule = static_cast<RFValueCell*>(memAlloc(ctx, sizeof(RFValueCell), nullptr));
    *rule = RFValueCell{};
    // The rule is built by hand as a tree, the edit text on the left and the constant on the
    // right, so the test needs no expression parser. Its nodes are made in the report's context.
    auto* compare = rfExprNewNode<RFExprBinary>(ctx, nullptr, RFK_STRING_COMPARE + 3);
    compare->left = rfExprNewNode<RFExprNode>(ctx, nullptr, 147);
    auto* ok = rfExprNewNode<RFExprStringConst>(ctx, nullptr, RFK_CONST_STRING);
    ok->text = rfExprNewString(ctx, nullptr, u"ok", 2);
    compare->right = ok;
    rule->expression = compare;
    columns[1].validation = rule;
    EXPECT_EQ(convert(1, u"ok"), "ok");
    // The rule is judged on the text being converted, not on the item, which never receives either
    // text.
    EXPECT_EQ(convert(1, u"no"), "rejected");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Item 'no' does not pass the validation test."});
    auto* message = static_cast<RFValueCell*>(memAlloc(ctx, sizeof(RFValueCell), nullptr));
    *message = RFValueCell{};
    // Replaces the standard message, which quotes the refused text, with the column's own; this
    // one is shown as it stands.
    message->source = const_cast<char16_t*>(u"Say ok");
    columns[1].validationMsg = message;
    EXPECT_EQ(convert(1, u"no"), "rejected");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Say ok"});
    // Takes the hand-made cells off the column again before the fixture tears the table down.
    columns[1].validation = nullptr;
    columns[1].validationMsg = nullptr;
}

}  // namespace
