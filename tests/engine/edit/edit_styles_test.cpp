// The edit styles drawn on the item itself and the drop-down list: check
// boxes stepping through their states by click and Space, with the same
// exact comparison as their painting; radio buttons by click, Space and
// arrows over their grid; the drop-down list filled from the code table,
// opened with F4 and stepped with the arrows.

#include <gtest/gtest.h>

#include "engine/data/value_list.h"
#include "engine/edit/check_box_state.h"
#include "engine/edit/drop_down_list.h"
#include "engine/edit/radio_layout.h"
#include "engine/window/list_box_ctrl.h"
#include "tests/engine/edit/edit_fixture.h"

namespace {

using edit_fixture::EditField;

// Rows ("y", "S", "R") and ("N", "M", "G"): a check box, a drop-down list
// and radio buttons in three columns.
std::u16string styledReport(const std::u16string& box = u"checkbox.on=\"Y\" checkbox.off=\"N\"",
    const std::u16string& sizes = u"Small\tS/Medium\tM/Large\tL/",
    const std::u16string& list = u"ddlb.allowedit=yes")
{
    return u"release 11;\r\nreportflow(units=1)\r\nheader(height=0)\r\nsummary(height=0)\r\n"
           u"footer(height=0)\r\ndetail(height=24)\r\n"
           u"table(column=(type=char(1) name=paid dbname=\"paid\")\r\n"
           u" column=(type=char(1) name=size dbname=\"size\" values=\"" +
        sizes +
        u"\")\r\n column=(type=char(1) name=colour dbname=\"colour\" "
        u"values=\"Red\tR/Green\tG/Blue\tB/\"))\r\n"
        u"column(band=detail id=1 x=\"2\" y=\"2\" width=\"60\" height=\"20\" tabsequence=10 "
        u"checkbox.text=\"paid\" " +
        box +
        u")\r\ncolumn(band=detail id=2 x=\"70\" y=\"2\" width=\"100\" height=\"20\" "
        u"tabsequence=20 " +
        list +
        u")\r\ncolumn(band=detail id=3 x=\"180\" y=\"2\" width=\"210\" height=\"20\" "
        u"tabsequence=30 radiobuttons.columns=3)\r\n"
        u"data(\"y\", \"S\", \"R\", \"N\", \"M\", \"G\",)\r\n";
}

TEST(CheckBoxState, StepsAndStatesCompareExactly)
{
    RFCheckboxBlock twoStates{nullptr, const_cast<WCHAR*>(u"Y"), const_cast<WCHAR*>(u"N"), nullptr};
    RFCheckboxBlock threeStates = twoStates;
    threeStates.other = const_cast<WCHAR*>(u"?");
    RFCheckboxBlock onOnly{nullptr, const_cast<WCHAR*>(u"Y"), nullptr, nullptr};
    struct Case {
        const RFCheckboxBlock* box;
        const char16_t* value;
        RFCheckState shown;
        const char16_t* next;
    };
    const Case cases[] = {
        {&twoStates, u"Y", RFCheckState::Marked, u"N"},
        {&twoStates, u"N", RFCheckState::Unmarked, u"Y"},
        {&twoStates, u"x", RFCheckState::Unmarked, u"Y"},
        // A value that differs from on only in case shows unmarked, and a
        // click marks it.
        {&twoStates, u"y", RFCheckState::Unmarked, u"Y"},
        {&threeStates, u"N", RFCheckState::Unmarked, u"?"},
        {&threeStates, u"?", RFCheckState::Third, u"Y"},
        {&onOnly, u"x", RFCheckState::Marked, u"Y"},
        {&onOnly, u"Y", RFCheckState::Marked, u"null!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(std::u16string(c.value)));
        EXPECT_EQ(rfCheckBoxState(*c.box, c.value), c.shown);
        EXPECT_EQ(std::u16string(rfCheckBoxNext(*c.box, c.value)), c.next);
    }
}

TEST(RadioLayout, FillsColumnByColumn)
{
    // Five buttons in two columns: three rows in the first, two in the second.
    const RFRadioLayout layout = rfRadioLayout(RECT{0, 0, 200, 60}, 5, 2);
    EXPECT_EQ(layout.rows, 3);
    EXPECT_EQ(rfRadioCell(layout, 2).top, 40);
    EXPECT_EQ(rfRadioCell(layout, 3).left, 100);
    EXPECT_EQ(rfRadioCell(layout, 3).top, 0);
    EXPECT_EQ(rfRadioItemAt(layout, 150, 25), 4);
    EXPECT_EQ(rfRadioItemAt(layout, 150, 45), -1);  // the second column's third cell is empty
    EXPECT_EQ(rfRadioLayout(RECT{0, 0, 200, 60}, 5, 0).columns, 0);
}

TEST(ListStep, StopsAtTheEnds)
{
    EXPECT_EQ(rfListStep(-1, 2, 5, 1), 2);  // none chosen: the typed beginning's entry
    EXPECT_EQ(rfListStep(-1, -1, 5, -1), 0);
    EXPECT_EQ(rfListStep(4, -1, 5, 1), -1);
    EXPECT_EQ(rfListStep(0, -1, 5, -1), -1);
    EXPECT_EQ(rfListStep(2, -1, 5, -1), 1);
    EXPECT_EQ(rfListStep(-1, -1, 0, 1), -1);
    EXPECT_EQ(rfListPopupHeight(20, 10), 8 * 11 + 1);
    EXPECT_EQ(rfListPopupHeight(0, 10), 12);
}

TEST_F(EditField, CheckBoxChangesByClickAndSpace)
{
    show(styledReport());
    ASSERT_TRUE(moveTo(0, 1));
    EXPECT_EQ(edit()->Field(), nullptr);
    key(VK_SPACE);  // "y" is no state: marked as on
    EXPECT_EQ(item(0, 1), "Y");
    key(VK_SPACE);
    EXPECT_EQ(item(0, 1), "N");
    // A click inside the box's item steps it, one beside it does not.
    SendMessageW(window, WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(item(0, 1), "Y");
    EXPECT_EQ(edit()->CheckBoxToggle(300, 100), 0);
    EXPECT_EQ(item(0, 1), "Y");
    // A read-only report changes nothing.
    record->stateA |= RF_A_READONLY;
    key(VK_SPACE);
    EXPECT_EQ(item(0, 1), "Y");
}

TEST_F(EditField, RadioButtonsChangeByClickSpaceAndArrows)
{
    show(styledReport());
    ASSERT_TRUE(moveTo(1, 3));
    key(VK_RIGHT);
    EXPECT_EQ(item(1, 3), "B");
    key(VK_SPACE);  // on the last button: nothing
    EXPECT_EQ(item(1, 3), "B");
    key(VK_LEFT);
    key(VK_LEFT);
    EXPECT_EQ(item(1, 3), "R");
    key(VK_LEFT);  // on the first button: nothing
    EXPECT_EQ(item(1, 3), "R");
    // The third cell of the 210-pixel grid (three columns from x 180).
    SendMessageW(window, WM_LBUTTONDOWN, 0, MAKELPARAM(330, 24 + 10));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(330, 24 + 10));
    EXPECT_EQ(item(1, 3), "B");
}

TEST_F(EditField, DropDownListOpensStepsAndTakesTheDataValue)
{
    show(styledReport(
        u"checkbox.on=\"Y\" checkbox.off=\"N\"", u"Small\tS/Medium\tM/Small\tX/Tiny\tM/Large\tL/"));
    ASSERT_TRUE(moveTo(0, 2));
    auto* service = static_cast<RFEditStyleService*>(edit());
    HWND list = service->Windows().Entry(rfColumnRecord(record->table->tabOrder[2])->entry)->popup;
    ASSERT_NE(list, nullptr);
    // A repeated display text and a repeated data value are listed once.
    EXPECT_EQ(SendMessageW(list, RF_LB_COUNT, 0, 0), 3);
    EXPECT_EQ(fieldText(), u"Small");
    key(VK_F4);
    EXPECT_TRUE(IsWindowVisible(list));
    key(VK_DOWN);
    key(VK_DOWN);
    EXPECT_EQ(fieldText(), u"Large");
    key(VK_DOWN);  // the last entry: nothing
    EXPECT_EQ(fieldText(), u"Large");
    key(VK_F4);
    EXPECT_FALSE(IsWindowVisible(list));
    key(VK_TAB);
    EXPECT_EQ(item(0, 2), "L");
    // Typing the beginning of an entry chooses it.
    key(VK_TAB, VK_SHIFT);
    type(u"me");
    key(VK_TAB);
    EXPECT_EQ(item(0, 2), "M");
}

}  // namespace
