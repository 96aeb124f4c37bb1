#pragma once
// RFReportflow: the object view of a report.  One per report record; it
// holds the objects of the bands, groups, table section, tree and property
// blocks (made by their classes' builders, see definition_classes.h), the
// object-name table of the controls and the report's services (see
// report_services.h), and routes Describe and Modify paths that begin with
// "reportflow." to the part that owns them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/heap_owner.h"
#include "engine/base/report_record.h"
#include "engine/model/definition_classes.h"
#include "engine/model/definition_object.h"
#include "engine/model/report_services.h"
#include "platform/base/handles.h"
#include "platform/base/types.h"

class RFControlObject;
class RFHostEvents;
struct RFReportPort;
class RFTree;
struct RFImportArgs;
struct RFHostRowValues;
struct RFSaveAsArgs;

// The import of rows (rfImportFile), which the import installs.
using RFImportEntry = int32_t (*)(RFReportRecord* report, const RFImportArgs* request);
void rfSetImportEntry(RFImportEntry entry);
RFImportEntry rfImportEntry();
// The save-as dispatcher, which the save-as layer's registration installs.
using RFSaveAsEntry = int32_t (*)(RFReportRecord* report, const RFSaveAsArgs* request);
void rfSetSaveAsEntry(RFSaveAsEntry entry);
RFSaveAsEntry rfSaveAsEntry();
// The PDF export (saveAsPDF), which the save-as layer's registration
// installs.
using RFPdfExportEntry = int32_t (*)(RFReportRecord* report, const WCHAR* path);
void rfSetPdfExportEntry(RFPdfExportEntry entry);
RFPdfExportEntry rfPdfExportEntry();
// The XSL-FO export, which the save-as layer's registration installs: the
// generator appends the report's XSL-FO document to *text (0; -5 when the
// report has no such document, -1 when it could not be made), the saver
// writes it as a file at a path (the primary row count, or -1).
using RFXslFoGenerator = int32_t (*)(RFReportRecord* report, std::u16string* text);
using RFXslFoSaver = int32_t (*)(RFReportRecord* report, const WCHAR* path);
void rfSetXslFoExport(RFXslFoGenerator generator, RFXslFoSaver saver);
RFXslFoGenerator rfXslFoGenerator();
RFXslFoSaver rfXslFoSaver();
// The texts of the XML export by template (Describe of "data.xml",
// "data.xmlschema" and "data.xmldtd", kinds 0, 1 and 2), which the save-as
// layer's registration installs: 0 with the text, or a negative code.
using RFXMLTextEntry = int32_t (*)(RFReportRecord* report, int32_t kind, std::u16string* text);
void rfSetXMLTextEntry(RFXMLTextEntry entry);
RFXMLTextEntry rfXMLTextEntry();
// The save of a report with its rows as a new compound report file, which
// replaces the file at the path only when complete (engine/files, installed
// by the engine's registration): the primary row count or a negative code.
using RFReportFileSaver = int32_t (*)(RFReportRecord* report, const WCHAR* path);
void rfInstallReportFileSaver(RFReportFileSaver saver);
RFReportFileSaver rfReportFileSaver();
// The reselect of a row (tblReselectRow), which the database layer installs.
using RFReselectEntry = int32_t (*)(RFReportRecord* report, int32_t row);
void rfSetReselectEntry(RFReselectEntry entry);
RFReselectEntry rfReselectEntry();
// A column's place in the tab order and with it the focus of the report's
// current cell (rfCtlSetTabOrder), which the control interface installs.
using RFColumnFocusEntry = int32_t (*)(
    RFReportRecord* report, int32_t column, int32_t order, RFObjectRecord* control);
void rfSetColumnFocusEntry(RFColumnFocusEntry entry);
RFColumnFocusEntry rfColumnFocusEntry();

// Bits of the report object's group flags.
inline constexpr uint32_t RF_GROUPS_AUTOSIZED = 0x80000000u;   // some group header autosizes
inline constexpr uint32_t RF_GROUPS_SUPPRESSED = 0x40000000u;  // some group header is suppressed

class RFReportflow : public RFVisualObject, public RFReportServices {
public:
    explicit RFReportflow(RFReportRecord* record);
    ~RFReportflow() override;

    int16_t Describe(RFParseContext* ctx, const WCHAR* path) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* path) override;
    void WriteSyntax(RFParseContext* ctx) override;
    // Lets a painting or layout visitor visit the report.
    virtual int32_t Accept(class RFVisitor* visitor);
    // Run-time state after a compile or a load.
    virtual void ResetRuntime();
    // The label style's layout (label_style.h); the other styles have none.
    virtual void SetUpLabels() { }
    virtual void DrawLabelOutlines(HDC, HRGN, int32_t, int32_t) { }
    // How many label copies were removed.
    virtual int32_t RemoveLabelCopies() { return 0; }
    // While on, the records hold the definition as it was given, without
    // what the label set-up changed of it (the state the writer writes).
    virtual void UseDefinitionState(bool) { }
    // Moves the rows held from a "data(" clause into the primary buffer;
    // answers the primary row count.
    int32_t RestoreHeldRows();
    // The report with its rows as a report-file image in memory, through the
    // writer the report files install: the image's length, its bytes in the
    // report's memory context and the save's result in *saved; -1 when the
    // image cannot be made.
    int32_t SaveRfrToMemory(uint8_t** bytes, int32_t* saved);
    // Frees a block of the report's memory context (the image above).
    void FreeMemory(void* block);

    // Row operations (rows from 1, buffers 0 primary, 1 delete, 2 filter;
    // see report_rows.cpp).  The control interface runs them under its
    // guard, on the report that owns shared rows where they change rows.
    int32_t InsertRow(int32_t before);
    int32_t DeleteRow(int32_t row);
    int32_t Reset();
    int32_t RowCount() const;
    int32_t FilteredCount() const;
    int32_t SetFilter(const WCHAR* text);
    int32_t SetSort(const WCHAR* text);
    int32_t Sort();
    int32_t Filter();
    int32_t RowIdOf(int32_t row, int32_t buffer) const;
    int32_t RowOfRowId(int32_t id, int32_t buffer) const;
    int32_t ShareDataWith(RFReportRecord* other);
    int32_t EndDataSharing();
    // After an item of a row (from 0) of the primary buffer changed in rows
    // this report owns: in this report and every report sharing its rows,
    // except `changing` (null: none), the aggregates are computed again and
    // what shows the item is drawn again (its control in the row, the
    // column's dependents, the controls that show aggregates, the row
    // indicator's rows); a report whose column control grows with its
    // contents in an autosizing detail band is laid out again.
    void RefreshChangedItem(RFReportRecord* changing, int32_t row, int32_t column);
    int32_t ResetUpdateStatus();
    int32_t RowsDiscard(int32_t first, int32_t last, int32_t buffer);
    int32_t RowsCopyMove(int32_t first, int32_t last, int32_t buffer, RFReportRecord* target,
        int32_t before, int32_t targetBuffer, int32_t mode);
    int32_t FindRequiredItem(
        int32_t buffer, int32_t* row, int32_t* column, WCHAR** name, int32_t updatableOnly);
    // Rows first ... last (from 1) of the primary buffer get the detail
    // height `height` in report units, kept in their layout entries; the
    // report is laid out again, the edit field placed again and the window
    // redrawn.  0; -5 when the detail band sizes itself (or there is none)
    // or for a negative height; -1 for rows outside the primary buffer or
    // first after last.
    int32_t SetRowHeights(int32_t first, int32_t last, int32_t height);
    // Takes the edit field's pending text into the current item: 1 when
    // taken (also when nothing was pending), -1 when it was refused and the
    // focus must stay on the item.
    int32_t AcceptEditText();
    // Prepares the report for use without a window, once: 0 when it already
    // was, else the set-up's result (1, or 0 when it failed).
    int32_t PrepareWindowless();
    // The change blob (change_blob.cpp): the rows of the three buffers with
    // their status, ids and originals, and their application to a report
    // with the same columns.
    int32_t GetChanges(uint8_t** bytes, int32_t* rows);
    int32_t SetChanges(const uint8_t* bytes, int32_t length);
    // Imports rows (null asks the user for a file): the import's answer,
    // -13 for a crosstab report, -14 when the import cannot be reached.
    int32_t ImportFile(const RFImportArgs* request);
    // The rows of a table of values the host hands in (host_row_values.h)
    // replace the report's rows, which are then sorted, filtered, grouped,
    // laid out and drawn again: 0 when the host does not let its tables in
    // and the table does not vouch for itself, else the load's answer.
    int32_t SetDataFromHost(const RFHostRowValues* request);
    // The load: 0, or RF_HOST_ROWS_BAD_TABLE, RF_HOST_ROWS_MISMATCH or
    // RF_HOST_ROWS_NOT_STORED.  The table is checked whole before a row
    // changes.
    int32_t SetDataFromTypedValues(const RFHostRowValues* request);
    // Saves the rows, or the whole report, as the request says (a request
    // without a type or a file asks the user): the save-as result, -1 when
    // save-as cannot be reached.
    int32_t SaveAs(const RFSaveAsArgs* request);
    // The export entry points of the save-as types (report_exports.cpp).
    // The report as a PDF file at `path` by the method of its "export.pdf"
    // block: the primary row count, or -1 with the export error saying why
    // (also when the PDF export cannot be reached).  The file at the path
    // is replaced only by a complete PDF.
    int32_t saveAsPDF(const WCHAR* path);
    // The report as an XSL-FO document appended to *text: 0; -5 when the
    // report is not rendered this way (processing styles 3, 5, 6 and 7) and
    // -1 when the export cannot be reached or failed (the export error says
    // why).
    int32_t generateXSLFOText(std::u16string* text);
    // The report as an XSL-FO file at `path` (UTF-16 little endian with its
    // byte-order mark), which replaces the file there only once complete:
    // the primary row count, or -1 with the export error saying why.
    int32_t saveAsXSLFO(const WCHAR* path);
    // The report with its rows as a portable report file (a compound file)
    // at `path`, which replaces the file there only once complete: the
    // primary row count, or -1 for no path, a path of RF_SAVE_AS_PATH
    // characters or more (never cut short), and a file that could not be
    // written whole.
    int32_t saveAsRFRFile(const WCHAR* path);
    // Why the last export failed: null when it did not.  SetExportError
    // keeps a copy in the report's memory context in place of the earlier
    // text (null clears it).
    const WCHAR* ExportError() const;
    void SetExportError(const WCHAR* text);
    // The select statement of a report whose rows come from a select, with
    // the criteria of query mode, as the SQL of its data source: 0 with a
    // new text in the report's memory context in *text, else -1 and *text
    // null.
    int32_t SqlSelectText(WCHAR** text) const;
    // The current cell of a report that is not a nested placeholder and has
    // rows and columns: 0 with the row (from 1) and the column (0 when no
    // column is current); else -1 with both 0.
    int32_t CurrentItemPosition(int32_t* row, int32_t* column) const;
    // Reads row `row` (from 1) of the primary buffer again from the
    // database by its key (the reports sharing the rows show it): 1, or -1
    // when it could not be read (or nothing installed the reselect).
    int32_t ReselectRow(int32_t row);
    // Gives column `column`'s control in the detail band (`control`, when
    // not null) the tab order `order` (0: no tab stop); the focus leaves a
    // column that stops being a tab stop for the first remaining one.  The
    // previous order (0 for none), else the control interface's codes (-5
    // for a report it does not serve or while nothing installed it).
    int32_t SetColumnFocus(int32_t column, int32_t order, RFObjectRecord* control = nullptr);
    // Builds the code table of every column (of one column, from 1) again
    // from its values text, through the drop-down child service.
    void RebuildCodeTables();
    void RebuildCodeTable(int32_t column);
    // The data value of a display text through the column's code table
    // (rfCodeTableTranslate; the text is taken over).
    WCHAR* CodeTableTranslate(WCHAR* text, int32_t column, bool* toNull);

    using RFObject::DescribeText;
    // A Describe request on this report (see Get_Describe).
    WCHAR* DescribeText(const WCHAR* request);

    RFReportRecord* Record() const { return record_; }
    // The record's sub-pool: the key of the report in callers' tables.
    MemSubPool* Owner() const { return record_->subPool; }

    // Parts by top-level clause id (detail, footer, summary, table, tree and
    // the property blocks); the report object takes and owns them (a part
    // replaced is deleted).
    void SetPart(int16_t clauseId, RFObject* part);
    RFObject* Part(int16_t clauseId) const;
    void SetBackgroundBand(RFObject* band);
    void SetForegroundBand(RFObject* band);
    RFObject* BackgroundBand() const { return background_.get(); }
    RFObject* ForegroundBand() const { return foreground_.get(); }
    // Header bands in order (numbers count from 1); the report object takes
    // and owns them.
    void AddHeaderBand(RFObject* band);
    int32_t HeaderBandCount() const { return static_cast<int32_t>(headers_.size()); }
    RFObject* HeaderBandByNumber(int32_t n) const;
    // Groups in order (numbers count from 1); the report object takes and
    // owns them.
    void AppendGroup(RFObject* group);
    int32_t GroupCount() const { return static_cast<int32_t>(groups_.size()); }
    RFObject* GroupByNumber(int32_t n) const;

    // The object of a band record of the report (header bands, detail,
    // footer, summary, foreground, background, each group's header and
    // trailer); null for a record that is none of the report's bands.
    RFObject* FindBand(RFBandRecord* band);
    // The group object of a group record, or null.
    RFObject* FindGroup(const struct RFGroupRecord* group) const;
    // The control object of a control record: by its name when it has one
    // (a label copy, which shares its original's name, from its band), else
    // from its band's controls; null when there is none.
    RFObject* FindGob(RFObjectRecord* record);

    // The host callbacks of this report, else of the crosstab's source
    // report; null when neither has one.
    RFHostCallbackA HostCallbackA() const;
    RFHostCallbackB HostCallbackB() const;
    // Clears the buffer and calls callback A: 1 when it answers non-zero,
    // 0 otherwise and without a callback.
    int32_t CallHostA(void* p, WCHAR* buffer, int32_t length, intptr_t b, intptr_t c) const;
    // Callback B's answer, or 0 without a callback.
    int32_t CallHostB(intptr_t a, intptr_t b, void* p, void* q, intptr_t c, intptr_t d) const;
    // Calls a function the host supplies through its function-call callback
    // (callback B) with the function's name, the argument count, the
    // arguments' host type codes and their values (null for no value) and
    // two flags: the callback's answer, 0 without a callback.
    int32_t CallHostFunction(const WCHAR* name, int16_t count, const int16_t* types,
        void* const* values, intptr_t first, intptr_t second) const;
    // Offers a file name to the host's file-name callback (callback A) with
    // an output buffer of `length` characters and two flags: 1 when the
    // callback wrote a resolved name, 0 otherwise and without a callback.
    int32_t ResolveFileName(
        const WCHAR* name, WCHAR* resolved, int32_t length, intptr_t first, intptr_t second) const;

    // Geometry of a control in pixels, through its control object; a
    // control that covers the whole report area answers from the client
    // area (GobY its height, the others 0).
    int32_t GobX(RFObjectRecord* record);
    int32_t GobY(RFObjectRecord* record);
    int32_t GobWidth(RFObjectRecord* record);
    int32_t GobDefaultX(RFObjectRecord* record);
    int32_t GobDefaultWidth(RFObjectRecord* record);
    // The control's rectangle (left, top, right, bottom) moved down by
    // `yOffset`; the client area for a whole-area control, all -1 for a
    // record without a control object.
    void GobRect(RFObjectRecord* record, RECT* rect, int32_t yOffset);
    // Widens a rectangle by the control's border.
    void GobBorderRect(RFObjectRecord* record, RECT* rect);
    // x after slide-left and y after slide-up for a row; 0 for a
    // whole-area control.
    int32_t GobSlideLeftX(RFObjectRecord* record, HDC dc, int32_t row);
    int32_t GobSlideUpY(RFObjectRecord* record, HDC dc, int32_t row);
    // The autosize width: the client width for a whole-area control, the
    // width cached while its band is prepared, else the control's own.
    int32_t GobAutoWidth(RFObjectRecord* record, HDC dc, int32_t row, int32_t x);
    // The height: the client height for a whole-area control; with
    // `autosize` set, a control whose height depends on the row answers its
    // autosize height (a label copy of a column for the row it shows, 0
    // when that row does not exist); else the control's height.
    int32_t GobHeight(RFObjectRecord* record, HDC dc, int32_t row, int32_t autosize, int32_t flag);
    // The autosize height for a row; cached while the control's band is
    // prepared.  A control whose height does not depend on the row answers
    // its height.
    int32_t GobAutoHeight(RFObjectRecord* record, HDC dc, int32_t row);
    // The header bands' heights in pixels, plus 1 each.
    int32_t HeaderBandsHeight();
    // The group header bands in effect for a row: when some group header
    // autosizes per row and the row has a group break, the heights the
    // layout keeps for it; else the sum kept in the record.
    int32_t GroupHeadersHeight(int32_t row) const;
    // Controls of a type code in every band of the report.
    int32_t CountObjectsOfType(int16_t type) const;
    // The first control of a type code, bands in the same order; null when
    // there is none.
    RFObjectRecord* FirstObjectOfType(int16_t type) const;
    // Whether the table has controls with a tab order.
    bool HasTabOrderControls() const;

    // Object-name table.
    void RebuildNameTables();
    void FreeNameTables();
    // Enters a named control (the name is lower-cased in place); objects
    // without a name are skipped.  False when memory runs out.
    bool AddObjectName(WCHAR* name, RFObjectRecord* record, RFObject* object);
    RFNamedObject* FindNamed(const WCHAR* name) const;
    void RemoveName(const WCHAR* name);

    // What the crosstab says of the report's columns; a report that is no
    // crosstab answers no to both.  Whether column `column` (from 1) holds
    // crosstab value `n`; whether the column's header values, joined from
    // the outermost level down to level `m`, equal `text` exactly.
    virtual bool CrosstabValueColumn(int32_t column, int16_t n)
    {
        (void)column;
        (void)n;
        return false;
    }
    virtual bool CrosstabHeaderMatches(int32_t column, int16_t m, const WCHAR* text)
    {
        (void)column;
        (void)m;
        (void)text;
        return false;
    }

    // The crosstab's operations (engine/crosstab/crosstab_report.h); a report
    // that is no crosstab answers none of them.  The crosstab definition
    // control; the computation after source rows arrived in the report's
    // table (from a "data(" clause, a report file or an import); whether the
    // crosstab is being built (its own statements then reach it instead of
    // its source definition); the source definition's report holding the
    // source rows (what the report's rows are written as), or null; the
    // import of source rows (-13 for a report that is no crosstab); the
    // mark that the definition changed (the next computation rebuilds).
    virtual RFObjectRecord* FindCrosstabObject() const { return nullptr; }
    virtual void CrosstabCalcData(RFTableRecord* table) { (void)table; }
    virtual bool CrosstabBuilding() const { return false; }
    virtual RFReportRecord* CrosstabSourceRows() { return nullptr; }
    virtual int32_t ImportSourceRows(const RFImportArgs* request)
    {
        (void)request;
        return -13;
    }
    virtual void CrosstabDefinitionChanged() { }

    // Host events; null switches them off.
    void SetHostEvents(RFHostEvents* events) { events_ = events; }
    RFHostEvents* HostEvents() const { return events_; }

    // Tree operations on behalf of the window and the control interface;
    // rows and levels count from 1.  -16 without a tree presentation, 0 when
    // the host cancelled, -5 when the tree could not do it, else the tree's
    // result (see tree_operations.cpp).
    int32_t TreeExpand(int32_t row, int32_t level);
    int32_t TreeCollapse(int32_t row, int32_t level);
    int32_t TreeExpandAll();
    int32_t TreeCollapseAll();
    int32_t TreeExpandSubtree(int32_t row, int32_t level);
    int32_t TreeCollapseSubtree(int32_t row, int32_t level);
    int32_t TreeExpandLevel(int32_t level);
    int32_t TreeCollapseLevel(int32_t level);
    int32_t TreeIsExpanded(int32_t row, int32_t level, int* expanded);
    int32_t TreeSelectNode(int32_t row, int32_t level, int select);
    int32_t TreeSelectNext();
    int32_t TreeSelectPrevious();
    // 1 to go on, 0 when the host cancels.
    int NotifyTreeNodeExpanding(int32_t row, int32_t level);
    int NotifyTreeNodeCollapsing(int32_t row, int32_t level);
    int NotifyTreeNodeSelecting(int32_t row, int32_t level);
    void NotifyTreeNodeExpanded(int32_t row, int32_t level);
    void NotifyTreeNodeCollapsed(int32_t row, int32_t level);
    void NotifyTreeNodeSelected(int32_t row, int32_t level);
    // After nodes expanded or collapsed: the report is shown again.
    void TreeChanged();

    // Group flag bits (RF_GROUPS_*), set when the group objects are made and
    // kept by every Modify of a group's header autosize or suppress.
    uint32_t groupFlags = 0;

private:
    // The report window's client area, or the window-less report's size.
    RECT ClientArea() const;
    RFControlObject* GobOf(RFObjectRecord* record);

    RFReportRecord* record_;
    std::array<RFOwner<RFObject>, RF_CLAUSE_COUNT> parts_;
    RFOwner<RFObject> background_;
    RFOwner<RFObject> foreground_;
    std::vector<RFOwner<RFObject>> headers_;
    std::vector<RFOwner<RFObject>> groups_;
    ShHashTable* names_ = nullptr;
    // While the name table is rebuilt: the names entered so far.
    struct FreshNames* fresh_ = nullptr;
    // The entries of the names a rebuild enters, made a block of them at a
    // time; a name entered later has an entry of its own.
    struct NameBlock* nameBlocks_ = nullptr;
    RFNamedObject* TakeEntry();
    struct NameBlock* BlockOf(const RFNamedObject* entry) const;
    void FreeEntry(RFNamedObject* entry);
    RFHostEvents* events_ = nullptr;
};

// What the report's reset runs of the folders above: painting registers the
// column controls for tabbing and editing (null: nothing).
using RFColumnSetup = void (*)(RFReportflow* report);
void rfSetColumnSetup(RFColumnSetup setup);
RFColumnSetup rfColumnSetup();

// The style factory: the report object for the record's processing style.
// True, also when memory ran out (the object is then null); false for no
// record.
bool rfCreateReportObject(RFReportRecord* record, RFReportflow** object);
// The record's report object; false for no record.
bool rfReportObjectOf(RFReportRecord* record, RFReportflow** object);
// Destroys a report: its object, then its memory context.
void rfDestroyReport(RFReportRecord* record);
// The writer of report-file images in memory (engine/files installs it).
using RFMemoryImageWriter = int32_t (*)(RFReportRecord* report, uint8_t** bytes, int32_t* saved);
void rfInstallMemoryImageWriter(RFMemoryImageWriter writer);
RFMemoryImageWriter rfMemoryImageWriter();
// The set-up of a report for use without a window (engine/api installs it).
using RFWindowlessSetUp = bool (*)(RFReportRecord* report);
void rfInstallWindowlessSetUp(RFWindowlessSetUp setUp);
RFWindowlessSetUp rfWindowlessSetUp();
// Fills the port's slots of the report object's answers to the folders
// below the definition model.
void rfFillReportObjectSlots(RFReportPort& port);
