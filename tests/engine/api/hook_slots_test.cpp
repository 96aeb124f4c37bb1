// The engine's registration fills every hook through which a lower folder
// reaches a higher one.  Each slot answers "neutral" while it is empty, so a
// forgotten install shows nowhere else: this test names every slot of every
// table and single setter, and only the slots listed as waiting (with the
// subsystem that will fill them) may stay empty.  A slot added to a table
// fails here until it is named, and a waiting slot that gets filled fails
// until it leaves the waiting list.  The report port (one per report, every
// report the engine makes carries the engine's) is named here too.

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/api/engine_registration.h"
#include "engine/api/report_requests.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_port.h"
#include "engine/controls/graph_engine.h"
#include "engine/controls/text_gob.h"
#include "engine/data/accept_text.h"
#include "engine/expr/grouping_calls.h"
#include "engine/expr/lookup_display.h"
#include "engine/expr/relayout_hook.h"
#include "engine/expr/row_reading.h"
#include "engine/files/report_file_compile.h"
#include "engine/layout/nested_link.h"
#include "engine/model/blocks/web_blocks.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"
#include "engine/model/select_services.h"
#include "engine/paint/hosted_drawing.h"
#include "engine/paint/picture_drawing.h"
#include "engine/pictures/picture_library.h"
#include "engine/window/window_hooks.h"

namespace {

using Slot = void (*)();

// One hook table as the test sees it: names written by hand beside the state read from the engine.
// Entry i of slots describes entry i of filled, so both must have the same length and order.
// RegistrationFillsEverySlot checks the length before it indexes either of them, and joins name
// and slot into keys such as "RFHostedDrawing.ole".
struct HookTable {
    std::string name;
    std::vector<std::string> slots;  // in declaration order
    std::vector<bool> filled;
};

// The slots of a table of function pointers, in declaration order.
template <typename Table>
std::vector<bool> filledSlots(const Table* table)
{
    // The table is read as raw bytes by memcpy, which is defined only for trivially copyable
    // types.
    static_assert(std::is_trivially_copyable_v<Table>);
    // A whole number of pointers lets the array cover the table with no bytes left over. With
    // 8-byte pointers, a table of five entries is 40 bytes and gives 40 / 8 = 5 slots, so an added
    // member raises the count by itself.
    static_assert(sizeof(Table) % sizeof(Slot) == 0, "a hook table holds function pointers only");
    std::array<Slot, sizeof(Table) / sizeof(Slot)> slots{};
    // A null table leaves the zero-initialised array as it is. The result still has the full
    // number of slots, all unfilled, so the count check passes and the failures name each slot
    // instead of crashing.
    if (table)
        std::memcpy(slots.data(), table, sizeof(Table));
    std::vector<bool> filled;
    for (Slot slot : slots)
        filled.push_back(slot != nullptr);
    return filled;
}

// Wraps a hook that is one pointer rather than a table, so the same loop can check it. Its key
// becomes the setter's name plus ".entry", for example "rfSetRelayout.entry". The template takes
// any entry type that compares with nullptr.
template <typename Entry>
HookTable single(std::string setter, Entry entry)
{
    return HookTable{std::move(setter), {"entry"}, {entry != nullptr}};
}

// Takes a snapshot: each getter is read during this call, so the registration has to run first.
// filledSlots returns positions without names, so the names below must follow the declaration
// order of each table. A missing name is caught by the count, but two swapped names would only
// make a failure point at the wrong slot.
std::vector<HookTable> installedHooks()
{
    std::vector<HookTable> tables = {
        {"RFReportPort",
            {"focusChanging", "focusChanged", "acceptText", "placeEdit", "shareConnection",
                "layout", "visibleRows", "scrollToTop", "leaveQueryMode", "enterQueryMode",
                "redraw", "redrawItem", "eventOn", "notify", "moveTo", "selectionText",
                "selectionData", "setSelection", "clearSelection", "makeQueryWindows",
                "queryRedisplay", "hostEvents", "crosstabValueColumn", "crosstabHeaderMatches",
                "hasHostFunctions", "callHostFunction", "groupsRebuilt", "describe", "treeExpanded",
                "resolveFileName"},
            filledSlots(rfEnginePort())},
        {"RFRowReading", {"primaryRows", "fetchItem", "releaseItem"}, filledSlots(&rfRowReading())},
        {"RFGroupingCalls",
            {"aggregateNumber", "aggregateString", "aggregateDateTime", "aggregateDecimal",
                "boundAggregate", "crosstabNumber", "crosstabDecimal", "infoNumber", "recalcAll",
                "recalcPage", "refreshAndRedraw", "rebuildGroups", "freeGroupBreak",
                "parseSortSpec", "freeSortSpec", "columnKey", "compareTypedItems"},
            filledSlots(&rfGroupingCalls())},
        {"RFSelectServices",
            {"toSql", "withQuery", "toggleQueryMode", "querySortToggle", "queryClear", "tableLeave",
                "tableCarry"},
            filledSlots(rfSelectServices())},
        {"RFWindowHooks",
            {"attach", "prepareWindowless", "modify", "describe", "message", "loadLibrary",
                "releaseTransaction"},
            filledSlots(&rfWindowHooks())},
        {"RFNestedLayoutHooks", {"breakPending", "layoutControl"},
            filledSlots(&rfNestedLayoutHooks())},
        {"RFHostedDrawing", {"graph", "ole", "inkCell", "blobCell", "nested"},
            filledSlots(&rfHostedDrawing())},
        {"RFGraphEngine",
            {"create", "destroy", "setGraphType", "setFrame", "setColor", "setBackColor",
                "setShadeColor", "setPerspective", "setRotation", "setDepth", "setElevation",
                "setSpacing", "setOverlapPercent", "setTitle", "setPlotNullData", "setLegend",
                "setDataType", "setSeriesSort", "setCategorySort", "setAxis", "setAxisLabel",
                "setAxisRoundTo", "setAxisNumbers", "setAxisDateTimes", "setPartDisplay",
                "setPartFontHeight", "addSeries", "addDataPoint", "setDataPointNull", "paint",
                "draw"},
            filledSlots(&rfGraphEngine())},
        single("rfSetImportEntry", rfImportEntry()),
        single("rfSetSaveAsEntry", rfSaveAsEntry()),
        single("rfSetScreenRendererFactory", rfScreenRendererFactory()),
        single("rfSetPdfExportEntry", rfPdfExportEntry()),
        {"rfSetXslFoExport", {"generator", "saver"},
            {rfXslFoGenerator() != nullptr, rfXslFoSaver() != nullptr}},
        single("rfInstallReportFileSaver", rfReportFileSaver()),
        single("rfSetReselectEntry", rfReselectEntry()),
        single("rfSetColumnFocusEntry", rfColumnFocusEntry()),
        single("rfSetColumnSetup", rfColumnSetup()),
        single("rfInstallMemoryImageWriter", rfMemoryImageWriter()),
        single("rfInstallWindowlessSetUp", rfWindowlessSetUp()),
        single("rfRegisterModifyEntry", rfModifyEntry()),
        single("rfRegisterColumnRequest", rfColumnRequest()),
        single("rfRegisterTableVerb", rfTableVerb()),
        single("rfRegisterDestroyObject", rfDestroyObjectHandler()),
        single("rfRegisterRebindControls", rfRebindControlsHandler()),
        single("rfRegisterControlFactory", rfControlFactory()),
        single("rfSetHtmlTableGenerator", rfHtmlTableGenerator()),
        single("rfSetHtmlPageGenerator", rfHtmlPageGenerator()),
        single("rfSetXhtmlGenerator", rfXhtmlGenerator()),
        single("rfSetPictureDrawing", rfPictureDrawing()),
        single("osSetLibraryEntryReader", osLibraryEntryReader()),
        single("rfSetGobTextMeasure", rfGobTextMeasure()),
        single("rfSetCriteriaCheck", rfCriteriaCheck()),
        single("rfrInstallCompile", rfrCompileEntry()),
        single("rfSetRelayout", rfRelayoutEntry()),
        single("rfSetLookupDisplay", rfLookupDisplayEntry()),
    };
    // Syntax writers are registered by piece number, so the number serves as the slot name, as in
    // "rfRegisterSyntaxWriter.0". Names and states grow in the same loop up to RF_WRITE_PIECES, so
    // their counts always agree and a new piece is checked without an edit here.
    HookTable writers{"rfRegisterSyntaxWriter", {}, {}};
    for (int piece = 0; piece < RF_WRITE_PIECES; ++piece) {
        writers.slots.push_back(std::to_string(piece));
        writers.filled.push_back(rfSyntaxWriterOf(static_cast<RFSyntaxPiece>(piece)) != nullptr);
    }
    tables.push_back(writers);
    // Object builders are handled like the writers, with the stage number as the name and
    // RF_BUILD_STAGES as the bound.
    HookTable builders{"rfRegisterObjectBuilder", {}, {}};
    for (int stage = 0; stage < RF_BUILD_STAGES; ++stage) {
        builders.slots.push_back(std::to_string(stage));
        builders.filled.push_back(rfObjectBuilderOf(static_cast<RFObjectStage>(stage)) != nullptr);
    }
    tables.push_back(builders);
    return tables;
}

// The slots that wait for a subsystem not built yet, by table.slot.
const std::map<std::string, std::string> kWaiting = {
    {"RFHostedDrawing.ole", "OLE controls"},
    {"RFHostedDrawing.inkCell", "ink pictures"},
    {"RFHostedDrawing.blobCell", "OLE blob columns"},
};

// Goes through the snapshot once and sorts each slot into one of two cases: expected to be filled,
// or listed in kWaiting and expected to be empty.
TEST(HookSlots, RegistrationFillsEverySlot)
{
    rfRegisterDefinitionClasses();
    // A working copy, because entries are erased as their slots turn up. What remains after the
    // loops matched no slot.
    std::map<std::string, std::string> waiting = kWaiting;
    for (const HookTable& table : installedHooks()) {
        // The inner loop indexes filled by the positions of slots, so unequal lengths must stop
        // the test here. For instance, a sixth pointer in RFHostedDrawing beside its five names
        // fails as 5 against 6, and the tables after it are not looked at in that run.
        ASSERT_EQ(table.slots.size(), table.filled.size())
            << table.name << " has " << table.filled.size() << " slots: name each one here";
        for (size_t i = 0; i < table.slots.size(); ++i) {
            const std::string slot = table.name + "." + table.slots[i];
            const auto wait = waiting.find(slot);
            if (wait == waiting.end()) {
                EXPECT_TRUE(table.filled[i]) << slot << " is not filled by the registration";
                continue;
            }
            // A waiting slot found filled fails, but is still erased below, so the final loop does
            // not report it a second time.
            EXPECT_FALSE(table.filled[i])
                << slot << " is filled now: take it off the list of slots waiting for "
                << wait->second;
            waiting.erase(wait);
        }
    }
    // Catches list entries that no longer name a real slot, such as one left behind after a slot
    // was renamed or removed.
    for (const auto& [slot, subsystem] : waiting)
        ADD_FAILURE() << "no hook slot " << slot << " (listed as waiting for " << subsystem << ")";
}

// Every report the engine makes is served by the engine's port; a report
// nothing made that way has the detached port, which answers every slot.
TEST(HookSlots, ReportsCarryTheEnginePort)
{
    // Registers again rather than relying on the other test, so this one also works when run alone
    // or in another order.
    rfRegisterDefinitionClasses();
    ASSERT_NE(rfEnginePort(), nullptr);
    EXPECT_TRUE(rfPortComplete(*rfEnginePort()));
    EXPECT_TRUE(rfPortComplete(rfDetachedPort()));
    // Works on a copy, so emptying a slot does not touch the port that the engine's reports share.
    // One empty slot is enough to make a port incomplete.
    RFReportPort partial = *rfEnginePort();
    partial.moveTo = nullptr;
    EXPECT_FALSE(rfPortComplete(partial));
    WCHAR error[256] = {};
    RFReportRecord* report =
        rfCompile(u"release 11;\r\nreportflow(units=1)\r\ndetail(height=20)\r\n"
                  u"table(column=(type=long name=id dbname=\"id\"))\r\n",
            error, nullptr, 0);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(&rfPortOf(report), rfEnginePort());
    // The contents equal the engine's port, so only the address can tell them apart, and that is
    // what the checks compare. The report keeps the pointer and not a copy, so own must live as
    // long as the report uses it.
    RFReportPort own = *rfEnginePort();
    rfSetReportPort(report, &own);
    EXPECT_EQ(&rfPortOf(report), &own);
    // Null does not leave the report without a port: rfPortOf returns a reference and falls back
    // to the detached port. The report is then destroyed while it no longer points at the local
    // own.
    rfSetReportPort(report, nullptr);
    EXPECT_EQ(&rfPortOf(report), &rfDetachedPort());
    rfDestroyReport(report);
}

}  // namespace
