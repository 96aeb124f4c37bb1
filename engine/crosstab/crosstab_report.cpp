// The crosstab report object: the computation's entry, the hidden source
// definition, the static fill and the answers of the crosstab functions.

#include "engine/crosstab/crosstab_report.h"

#include <map>

#include "engine/base/band_record.h"
#include "engine/base/crosstab_record.h"
#include "engine/base/host_events.h"
#include "engine/base/messages.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/crosstab/crosstab_build.h"
#include "engine/crosstab/crosstab_grid.h"
#include "engine/crosstab/header_keys.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_reset.h"
#include "engine/database/database_events.h"
#include "engine/files/report_file.h"
#include "engine/files/report_file_coder.h"
#include "engine/files/report_file_compile.h"
#include "engine/files/storage_wrappers.h"
#include "engine/grouping/aggregate_scopes.h"
#include "platform/com/stream.h"
#include "platform/kernel/file_system.h"
#include "platform/kernel/path_name.h"
#include "platform/ui/message_box.h"
#include "runtime/memory/mem_context.h"

namespace {

// While the hidden source definition is compiled, its own "data(" rows
// must not start a computation.
thread_local bool g_compilingDefinition = false;

// The stream of the temporary report file that holds the source rows.
constexpr const char16_t* kRowsStream = u"data";
constexpr const char16_t* kRowsFilePrefix = u"rfx";

// The crosstab object of a report record, or null.
RFCrosstabRF* crosstabOf(RFReportRecord* record)
{
    // A record whose object belongs to another processing style gives null as well, because the
    // cast is checked at run time.
    return record ? dynamic_cast<RFCrosstabRF*>(record->object) : nullptr;
}

// Lays a report out again with its aggregates and groups.
void refresh(RFReportRecord* record) { rfAggrRefreshAndRelayout(record); }

// A new empty compound file for the source rows: its path, or empty.
std::u16string newRowsFile()
{
    WCHAR folder[MAX_PATH + 1] = {};
    WCHAR path[MAX_PATH + 1] = {};
    // With 0 as its number GetTempFileNameW creates the file on disk as well as naming it. That is
    // why STGM_CREATE has to replace an existing file below, and why both later failures delete
    // the path before they return empty.
    if (GetTempPathW(MAX_PATH, folder) == 0 ||
        GetTempFileNameW(folder, kRowsFilePrefix, 0, path) == 0)
        return {};
    RFStorage* root = nullptr;
    if (FAILED(rfCreateDocfileStorage(
            path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root))) {
        DeleteFileW(path);
        return {};
    }
    const bool committed = SUCCEEDED(root->Commit(STGC_DEFAULT));
    // The storage was opened for exclusive use, so it is released before the path goes to the code
    // that writes the rows.
    root->Release();
    if (!committed) {
        DeleteFileW(path);
        return {};
    }
    return path;
}

}  // namespace

RFCrosstabRF::RFCrosstabRF(RFReportRecord* record) : RFReportflow(record) { }

RFCrosstabRF::~RFCrosstabRF()
{
    RFReportRecord* r = Record();
    if (r && r->crosstabSource) {
        RFReportRecord* definition = r->crosstabSource;
        // The link is cleared before the definition is destroyed, so SourceDefinition() does not
        // hand out a report that is going away. The hidden object's way back is cut for the same
        // reason: its CrosstabCalcData would otherwise forward to this object during destruction.
        r->crosstabSource = nullptr;
        if (RFCrosstabRF* hidden = crosstabOf(definition))
            hidden->owner_ = nullptr;
        rfDestroyReport(definition);
    }
    if (!rowsFile_.empty())
        DeleteFileW(rowsFile_.c_str());
}

RFObjectRecord* RFCrosstabRF::FindCrosstabObject() const
{
    RFReportRecord* r = Record();
    if (!r || r->processing != RF_PROCESSING_CROSSTAB || !r->foreground)
        return nullptr;
    // The type is tested before the cast, since the crosstab-only flag exists just in records of
    // that type. The first match in list order wins.
    for (RFObjectRecord* o = r->foreground->firstObject; o; o = o->next)
        if (o->type == RF_GOB_CROSSTAB && reinterpret_cast<RFCrosstabRecord*>(o)->crosstabOnly)
            return o;
    return nullptr;
}

RFCrosstabRecord* RFCrosstabRF::Definition() const
{
    return reinterpret_cast<RFCrosstabRecord*>(FindCrosstabObject());
}

RFReportRecord* RFCrosstabRF::SourceDefinition() const
{
    // A hidden definition has an owner and answers null, so it is not asked for a definition of
    // its own. The record must exist when there is no owner.
    return owner_ ? nullptr : Record()->crosstabSource;
}

int16_t RFCrosstabRF::ValueNumber(int32_t column) const
{
    // Table columns count from 1, so entry 0 of the vector is unused. A column out of range gives
    // 0, the same answer as a row header column.
    return column > 0 && static_cast<size_t>(column) < valueNumbers_.size()
        ? valueNumbers_[static_cast<size_t>(column)]
        : int16_t(0);
}

const std::vector<std::u16string>* RFCrosstabRF::Keys(int32_t column) const
{
    // Row header columns have an entry with an empty list. They give null just like a column out
    // of range, so callers need a single test.
    return column > 0 && static_cast<size_t>(column) < keys_.size() &&
            !keys_[static_cast<size_t>(column)].empty()
        ? &keys_[static_cast<size_t>(column)]
        : nullptr;
}

bool RFCrosstabRF::CrosstabValueColumn(int32_t column, int16_t n)
{
    // ValueNumber gives 0 for a column without a value, so n = 0 is ruled out first; otherwise it
    // would match every such column.
    return n != 0 && column != 0 && ValueNumber(column) == n;
}

bool RFCrosstabRF::CrosstabHeaderMatches(int32_t column, int16_t level, const WCHAR* text)
{
    const std::vector<std::u16string>* keys = Keys(column);
    if (!keys || !text)
        return false;
    const auto count = static_cast<int32_t>(keys->size());
    // Levels count from the innermost key, 1 being the last of the list. With the keys {A, x}
    // level 1 compares "x" and level 2 compares "A". With {A, x, p} level 2 gives position 1 and
    // compares "Ax", and level 4 gives -1, which joins nothing.
    const int32_t at = count - level;
    if (count <= 2)
        return at >= 0 && at < count && (*keys)[static_cast<size_t>(at)] == text;
    std::u16string joined;
    for (int32_t i = 0; i <= at && i < count; ++i)
        joined += (*keys)[static_cast<size_t>(i)];
    return joined == text;
}

void RFCrosstabRF::ShowProgress(uint32_t message)
{
    if (RFHostEvents* events = HostEvents()) {
        RFDatabaseEventArgs args;
        args.first = static_cast<int32_t>(message);
        args.message = rfMessage(message);
        events->SendDatabase(RF_EVENT_CROSSTAB_PROGRESS, args);
    }
}

void RFCrosstabRF::Warn(uint32_t message)
{
    RFReportRecord* r = Record();
    if (r->stateB & RF_B_NO_MESSAGE_BOXES)
        return;
    // Without an owner window MB_TASKMODAL still blocks the thread's top-level windows until the
    // box is closed.
    MessageBoxW(nullptr, rfMessage(message).c_str(), rfDbCaption(r, RF_MSG_ERROR_TITLE).c_str(),
        MB_TASKMODAL | MB_ICONWARNING);
}

void RFCrosstabRF::CrosstabCalcData(RFTableRecord*)
{
    if (g_compilingDefinition)
        return;
    // New rows in the hidden definition are computed by the crosstab that owns it, with the hidden
    // report as the source. A visible crosstab reads from its hidden definition once there is one,
    // and until then from its own rows.
    if (owner_) {
        owner_->Compute(Record());
        return;
    }
    Compute(SourceDefinition() ? SourceDefinition() : Record());
}

RFReportRecord* RFCrosstabRF::CrosstabSourceRows() { return SourceDefinition(); }

void RFCrosstabRF::CrosstabDefinitionChanged()
{
    // The answer of the request is not used. Setting changed_ is what counts: the next Compute
    // then takes Rebuild instead of FillStatic, and the flag stays set until a build succeeds.
    void* adopted = nullptr;
    rfCrosstabDefDynamic(Record(), &adopted);
    changed_ = true;
}

int32_t RFCrosstabRF::ImportSourceRows(const RFImportArgs* request)
{
    constexpr int32_t kUnresolved = -14;
    RFImportEntry import = rfImportEntry();
    if (!import)
        return kUnresolved;
    if (owner_)
        return owner_->ImportSourceRows(request);
    // Rows are imported where the source rows live, which is the hidden definition after the first
    // computation and the report itself before it. A result of 0 or less starts no computation.
    RFReportRecord* source = SourceDefinition() ? SourceDefinition() : Record();
    const int32_t result = import(source, request);
    if (result > 0)
        Compute(source);
    return result;
}

void RFCrosstabRF::Compute(RFReportRecord* source)
{
    RFReportRecord* r = Record();
    // The expressions are taken from the source report's own crosstab control, so after the first
    // computation the hidden definition decides them and not the generated controls of this
    // report. The building_ test stops a second computation that starts while one is running, for
    // instance from a host's progress event.
    RFCrosstabRF* sourceObject = crosstabOf(source);
    RFCrosstabRecord* definition = sourceObject ? sourceObject->Definition() : nullptr;
    if (!definition || building_)
        return;
    building_ = true;
    RFCrosstabGrid grid;
    ShowProgress(RF_MSG_CROSSTAB_COLUMNS);
    ShowProgress(RF_MSG_CROSSTAB_ROWS);
    const RFCrosstabOutcome outcome = rfCrosstabCompute(source, definition, &grid);
    bool ok = outcome == RFCrosstabOutcome::Done;
    // This is the first computation, with the rows still in this report. It has to follow
    // rfCrosstabCompute, because moving the rows out frees them here, while the grid already holds
    // the results.
    if (ok && source == r)
        ok = MakeSourceDefinition();
    if (ok) {
        // The existing columns are filled again only when the definition's mark is clear, its
        // definition is unchanged and a build has succeeded before.
        const bool rebuild = definition->mark || changed_ || !built_;
        ok = rebuild ? Rebuild(grid) : FillStatic(grid);
    }
    building_ = false;
    // Having no rows is no error: the report stays as it is, without a warning or a new layout.
    // building_ is already reset here, so the next rows can be computed.
    if (outcome == RFCrosstabOutcome::NoRows)
        return;
    if (!ok) {
        Warn(RF_MSG_CROSSTAB_REFRESH);
        return;
    }
    refresh(r);
    // Reaching the column limit does not fail the computation; the warning comes after the
    // crosstab has been laid out.
    if (grid.overflow)
        Warn(RF_MSG_CROSSTAB_LIMIT);
}

bool RFCrosstabRF::MakeSourceDefinition()
{
    RFReportRecord* r = Record();
    // The source rows go into a report file of their own, from which the
    // hidden definition reads them back.
    if (rowsFile_.empty())
        rowsFile_ = newRowsFile();
    // The same coder writes the rows and later reads them back into the definition, so each way
    // out below has to release it.
    RFRFRFile* coder = rfrNewUnicodeFile();
    bool kept = coder && !rowsFile_.empty() &&
        rfrWriteNamedRows(coder, rowsFile_.c_str(), r, kRowsStream) == RF_FILE_OK;
    // Once the file holds the rows they leave this report, before its syntax is taken. In the
    // inline case they are freed after DescribeText instead, because the syntax has to carry them.
    if (kept)
        tblFreeAllRows(r, false);
    // Without the file the definition takes the rows inline.
    WCHAR* syntax =
        DescribeText(kept ? u"reportflow.syntax" : u"reportflow.syntax reportflow.syntax.data");
    if (!kept)
        tblFreeAllRows(r, false);
    WCHAR error[kRFErrorTextChars + 1] = {};
    // The new object has no owner_ during the compile, so without this flag CrosstabCalcData would
    // take it for a visible crosstab and compute it on its own.
    g_compilingDefinition = true;
    RFReportRecord* definition =
        syntax ? rfrCompile(syntax, error, r->host, r->trusted != 0) : nullptr;
    g_compilingDefinition = false;
    memFree(r->context, syntax);
    RFCrosstabRF* hidden = crosstabOf(definition);
    // Both a failed compile and a compiled report that is no crosstab end here, and Compute then
    // shows the refresh warning.
    if (!hidden) {
        rfDestroyReport(definition);
        if (coder)
            coder->Release();
        return false;
    }
    // The owner is set before the rows are read back. If reading them calls CrosstabCalcData, the
    // call goes to this object, where building_ turns it away.
    hidden->owner_ = this;
    if (kept && rfrReadNamedRows(coder, definition, rowsFile_.c_str(), kRowsStream) != RF_FILE_OK) {
        rfDestroyReport(definition);
        coder->Release();
        return false;
    }
    if (coder)
        coder->Release();
    // The definition is linked last, so crosstabSource does not point at one whose rows failed to
    // load.
    r->crosstabSource = definition;
    return true;
}

void RFCrosstabRF::SetColumnKeys(const RFCrosstabGrid& grid)
{
    const int32_t columns = grid.ResultColumns();
    valueNumbers_.assign(static_cast<size_t>(columns + 1), 0);
    keys_.assign(static_cast<size_t>(columns + 1), {});
    // Value columns follow the row columns, with the values of one group side by side. With 1 row
    // expression and 2 values, c = 4 gives k = 3: table column 5 holds value 3 % 2 + 1 = 2 of
    // group 3 / 2 = 1.
    for (int32_t c = grid.rowExpressions; c < columns; ++c) {
        const int32_t k = c - grid.rowExpressions;
        valueNumbers_[static_cast<size_t>(c + 1)] =
            static_cast<int16_t>(k % grid.valueExpressions + 1);
        keys_[static_cast<size_t>(c + 1)] =
            grid.groupKeys[static_cast<size_t>(k / grid.valueExpressions)];
    }
}

bool RFCrosstabRF::Rebuild(const RFCrosstabGrid& grid)
{
    ShowProgress(RF_MSG_CROSSTAB_POPULATING);
    ShowProgress(RF_MSG_CROSSTAB_BUILDING);
    SetColumnKeys(grid);
    std::u16string error;
    // Column keys and value numbers are set before the build, so a lookup made during it sees the
    // new columns. The two flags change after success alone, so a failed first build is not
    // followed by a static fill.
    if (!rfCrosstabBuild(Record(), SourceDefinition(), grid, &error))
        return false;
    built_ = true;
    changed_ = false;
    return true;
}

bool RFCrosstabRF::FillStatic(const RFCrosstabGrid& grid)
{
    RFReportRecord* r = Record();
    RFTableRecord* table = r->table;
    const int32_t rows = grid.rowExpressions;
    const int32_t values = grid.valueExpressions;
    // Slot 0 is unused, since columns count from 1. What remains after the row columns must be
    // whole groups: with 1 row expression and 2 values, 7 columns fit three groups and 6 do not
    // fit.
    const int32_t columns = table ? table->columnSlots - 1 : 0;
    if (columns < rows || (columns - rows) % values != 0 || !table->crosstabData)
        return false;
    // The value columns' keys, from the table's header keys.
    std::vector<std::u16string> texts;
    for (int16_t i = 0; i < table->crosstabData->count; ++i)
        texts.push_back(table->crosstabData->texts[i] ? table->crosstabData->texts[i] : u"");
    std::vector<std::vector<std::u16string>> keys;
    if (static_cast<int32_t>(texts.size()) != grid.columnExpressions ||
        !rfCrosstabReadHeaderTexts(texts, columns - rows, &keys))
        return false;
    // The types have to agree because the loop below picks the member of a grid cell by the table
    // column's type; a differing type would read a member the grid did not fill for that column.
    for (int32_t c = 0; c < columns; ++c) {
        const uint8_t type = c < rows ? grid.rowTypes[static_cast<size_t>(c)]
                                      : grid.valueTypes[static_cast<size_t>((c - rows) % values)];
        if (table->columns[c + 1].type != type)
            return false;
    }
    ShowProgress(RF_MSG_CROSSTAB_POPULATING);
    // Each group of the table by its whole key list.
    std::map<std::vector<std::u16string>, int32_t> groupOf;
    for (size_t g = 0; g < grid.groupKeys.size(); ++g)
        groupOf.emplace(grid.groupKeys[g], static_cast<int32_t>(g));
    // All tests that can refuse the fill come before this line, so a refused fill leaves the old
    // rows in place.
    tblFreeAllRows(r, false);
    for (int32_t a = 0; a < grid.rows; ++a) {
        for (int32_t c = 0; c < columns; ++c) {
            int32_t from = c;
            if (c >= rows) {
                const int32_t k = c - rows;
                // The group's place in the table may differ from its place in the grid, so it is
                // looked up by its keys. With 1 row expression and 2 values, c = 4 gives k = 3 and
                // the keys of value column 2; if the grid has that group at 5, the cell comes from
                // column 1 + 5 * 2 + 1 = 12.
                auto found = groupOf.find(keys[static_cast<size_t>(k - k % values)]);
                if (found == groupOf.end()) {
                    // A group that the table shows but the new rows lack keeps its column, with
                    // null items.
                    tblSetItemPointer(r, a, c + 1, nullptr);
                    continue;
                }
                from = rows + found->second * values + k % values;
            }
            const RFCrosstabCell& cell =
                grid.cells[static_cast<size_t>(from)][static_cast<size_t>(a)];
            void* item = nullptr;
            if (!cell.null) {
                const uint8_t type = table->columns[c + 1].type;
                if (type == RF_TYPE_NUMBER) {
                    auto* value =
                        static_cast<double*>(memAlloc(r->context, sizeof(double), nullptr));
                    if (value)
                        *value = cell.number;
                    item = value;
                } else if (type == RF_TYPE_DECIMAL) {
                    auto* value =
                        static_cast<ShDecimal*>(memAlloc(r->context, sizeof(ShDecimal), nullptr));
                    if (value)
                        *value = cell.decimal;
                    item = value;
                } else if (type == RF_TYPE_CHAR) {
                    // The terminator is counted and copied too: "abc" takes four characters.
                    const size_t bytes = (cell.text.size() + 1) * sizeof(char16_t);
                    auto* value = static_cast<char16_t*>(memAlloc(r->context, bytes, nullptr));
                    if (value)
                        std::copy(
                            cell.text.c_str(), cell.text.c_str() + cell.text.size() + 1, value);
                    item = value;
                } else {
                    // Every type other than number, decimal and char is stored as a date-time
                    // value.
                    auto* value =
                        static_cast<ShDateTime*>(memAlloc(r->context, sizeof(ShDateTime), nullptr));
                    if (value)
                        *value = cell.dateTime;
                    item = value;
                }
            }
            tblSetItemPointer(r, a, c + 1, item);
        }
    }
    valueNumbers_.assign(static_cast<size_t>(columns + 1), 0);
    keys_.assign(static_cast<size_t>(columns + 1), {});
    // Unlike the grid's groupKeys, which SetColumnKeys divides down to, these keys have one list
    // per value column and are indexed directly.
    for (int32_t c = rows; c < columns; ++c) {
        valueNumbers_[static_cast<size_t>(c + 1)] = static_cast<int16_t>((c - rows) % values + 1);
        keys_[static_cast<size_t>(c + 1)] = keys[static_cast<size_t>(c - rows)];
    }
    return true;
}

void rfRegisterCrosstabStyle()
{
    rfRegisterReportStyle(RF_PROCESSING_CROSSTAB,
        [](RFReportRecord* record) -> RFReportflow* { return new RFCrosstabRF(record); });
}

extern "C" int32_t rfCrosstabDefDynamic(RFReportRecord* record, void** out)
{
    (void)record;
    (void)out;
    // As `out` is untouched, the caller's pointer keeps the value it had before the call.
    return 0;
}
