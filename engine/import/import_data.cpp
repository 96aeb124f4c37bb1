// The importers' base and the import loop.

#include "engine/import/import_data.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/base/column_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/messages.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/accept_text.h"
#include "engine/data/item_access.h"
#include "engine/data/row_append.h"
#include "engine/data/row_buffer.h"
#include "engine/data/text_to_value.h"
#include "engine/data/value_list.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/import/import_refresh.h"
#include "engine/model/report_object.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/window/messages.h"
#include "runtime/memory/mem_context.h"
#include "runtime/memory/mem_context_dense.h"

namespace {

// Copies a rectangle of lines and fields from a source into report rows. Run opens the source,
// takes a row for each line and lets ImportLine pair input fields with report columns, while
// StoreText converts and stores each text. The reading itself is left to the virtual operations,
// and a successful Open must already have made the first wanted line current, because Run calls
// NextLine only after a line is done. Outside query mode each line gets a new row; in query mode
// the lines fill rows that exist. Negative codes travel up and become Run's result, except for the
// normal end of the input.
constexpr uint32_t kMsgContinue = 14095;  // "Item validation error on IMPORT. ..."
constexpr uint32_t kMsgTitle = 14158;
// Sent to a rich-text report's window once rows came in.
constexpr UINT kRichTextImported = 3051;

// The block has room for the closing zero, so "abc" takes 8 bytes. Null comes back when the
// allocation fails, and the caller has to test for it.
WCHAR* copyText(RFReportRecord* report, const std::u16string& text, MemSubPool* pool)
{
    auto* block =
        static_cast<WCHAR*>(memAlloc(report->context, (text.size() + 1) * sizeof(WCHAR), pool));
    if (block) {
        std::memcpy(block, text.data(), text.size() * sizeof(WCHAR));
        block[text.size()] = 0;
    }
    return block;
}

// The report's dense memory, switched on while an import appends rows, so
// that the rows and their items lie together; it is left alone when the
// report went while a host handled one of its events.
class RowsMemory {
public:
    // A null context, or one that does not switch to dense memory, leaves context_ null, and End
    // then does nothing. The watch is held by reference and must outlive this object.
    RowsMemory(MemContext* context, const RFReportWatch& watch)
        : context_(context && memContextBeginDense(context) ? context : nullptr), watch_(watch)
    {
    }
    ~RowsMemory() { End(); }
    RowsMemory(const RowsMemory&) = delete;
    RowsMemory& operator=(const RowsMemory&) = delete;
    void End()
    {
        if (context_ && watch_.Alive())
            memContextEndDense(context_);
        // Clearing the pointer lets End run twice: Run calls it before the refresh and the
        // destructor calls it again.
        context_ = nullptr;
    }

private:
    MemContext* context_;
    const RFReportWatch& watch_;
};

std::u16string messageTitle(const RFReportRecord* report)
{
    return report->messageTitle && *report->messageTitle ? std::u16string(report->messageTitle)
                                                         : rfMessage(kMsgTitle);
}

}  // namespace

bool rfImportableColumn(const RFColumnDef& column)
{
    return !column.compute && !column.computeText && column.type != RF_TYPE_BLOB &&
        !(column.flags & RF_COL_DROPPED);
}

int32_t rfImportableColumnCount(RFReportRecord* report)
{
    RFTableRecord* table = report ? report->table : nullptr;
    int32_t count = 0;
    // Columns count from 1, so slot 0 is passed over: with 6 slots the columns 1 to 5 are tested.
    for (int32_t n = 1; table && n < table->columnSlots; ++n)
        count += rfImportableColumn(table->columns[n]) ? 1 : 0;
    return count;
}

RFImportData::RFImportData(
    RFReportRecord* report, MemContext* context, MemSubPool* subPool, const RFImportArgs& args)
    : report_(report), reportWatch_(report, false), context_(context), subPool_(subPool),
      messages_(report && !(report->stateB & RF_B_NO_MESSAGE_BOXES)), source_(args.source)
{
    const uint16_t flags = args.flags;
    // When several source flags are set, the file wins over the text and the text over the
    // clipboard.
    sourceKind_ = (flags & RF_IMPORT_FILE) ? RF_IMPORT_SOURCE_FILE
        : (flags & RF_IMPORT_TEXT)         ? RF_IMPORT_SOURCE_TEXT
        : (flags & RF_IMPORT_CLIPBOARD)    ? RF_IMPORT_SOURCE_CLIPBOARD
                                           : RF_IMPORT_SOURCE_NONE;
    // A byte order mark at the start of a given text would otherwise become part of the first
    // field.
    if (sourceKind_ == RF_IMPORT_SOURCE_TEXT && source_ && *source_ == 0xFEFF)
        ++source_;
    if (flags & RF_IMPORT_CSV) {
        format_ = RF_IMPORT_FORMAT_CSV;
        delimiter_ = u',';
    } else {
        // A dBASE request also gets the tab format here; its importer sets format_ again in its
        // own constructor, which runs after this one.
        format_ = (flags & RF_IMPORT_XML) ? RF_IMPORT_FORMAT_XML : RF_IMPORT_FORMAT_TAB;
        delimiter_ = u'\t';
    }
    importable_ = report ? rfImportableColumnCount(report) : 3;
    firstColumn_ = args.firstColumn > 0 ? args.firstColumn : 1;
    firstReportColumn_ = args.firstReportColumn > 0 ? args.firstReportColumn : 1;
    firstLine_ = args.firstLine;
    lastLine_ = args.lastLine > 0 ? args.lastLine : INT32_MAX;
    // The last input column that still finds a report column. With 5 importable columns, first
    // input column 2 and first report column 3, it is 5 + 2 - 3 = 4: inputs 2, 3 and 4 go to
    // columns 3, 4 and 5.
    const int32_t fit = importable_ + firstColumn_ - firstReportColumn_;
    // A last column that is missing or too large becomes one past the fit; ImportLine ends by
    // itself when the report columns run out.
    lastColumn_ = args.lastColumn > 0 && args.lastColumn <= fit ? args.lastColumn : fit + 1;
}

int32_t RFImportData::NextColumn(int32_t* column)
{
    *column = *column == 0 ? firstReportColumn_ : *column + 1;
    return 0;
}

int32_t RFImportData::SkipToStartColumn()
{
    // First column 3 skips two fields. A line that ends earlier is no error here: the next
    // NextField reports the end of the line and ImportLine leaves the row as it is.
    for (int32_t n = 1; n < firstColumn_; ++n) {
        if (NextField(nullptr) != 0)
            break;
    }
    return 0;
}

void RFImportData::ShowError(const std::u16string& text, const std::u16string& caption) const
{
    // Without a report messages_ is false, so the graph engine's import shows no box.
    if (messages_)
        MessageBoxW(report_ ? report_->window : nullptr, text.c_str(), caption.c_str(),
            MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

int32_t RFImportData::Run()
{
    RFTableRecord* table = report_ ? report_->table : nullptr;
    if (!table)
        return RF_IMPORT_BAD_ARGUMENTS;
    const int32_t opened = Open();
    if (opened != 0) {
        // Open can fail after it has acquired something, for instance on a bad header of an opened
        // file, so Close is needed on this path too.
        Close();
        return opened;
    }
    const bool query = (report_->stateA & RF_A_QUERYMODE) != 0;
    values_.emplace(PlainNumbers());
    if (!query)
        ReserveRows(std::min<int64_t>(LinesAhead(), int64_t{lastLine_} - firstLine_ + 1));
    // Counts the finished lines and, in query mode, is also the number of the row to fill.
    int32_t lines = 0;
    int32_t error = 0;
    RowsMemory rowsMemory(query ? nullptr : report_->context, reportWatch_);
    // A first line below 1 reads from the input's first line: the lines up
    // to the last line are counted from there.
    for (int64_t line = std::max(firstLine_, 1); line <= lastLine_; ++line) {
        int32_t row;
        if (query) {
            // Criteria fill the criteria rows there are, one per line.
            row = lines;
            if (!table->primary || row >= table->primary->Count())
                break;
        } else {
            row = tblAppendImportRow(report_, RF_BUFFER_PRIMARY);
            // A row that cannot be appended ends the import without an error code, and the lines
            // finished so far are the result.
            if (row < 0)
                break;
        }
        error = ImportLine(row, query);
        if (error != 0)
            break;
        ++lines;
        const int32_t next = NextLine();
        if (next != 0) {
            // The end of the input is the normal way out and not a failure; other codes replace
            // the line count.
            error = next == RF_IMPORT_NOTHING ? 0 : next;
            break;
        }
    }
    // Ended before Close and the refresh, so that the dense memory covers the rows and their items
    // but not what those two allocate.
    rowsMemory.End();
    Close();
    // The refresh comes before the error is returned, because rows appended before a failure stay
    // in the report.
    rfRefreshAfterImport(report_, query);
    if (error != 0)
        return error;
    if (report_->processing == RF_PROCESSING_RICH_TEXT && report_->window)
        SendMessageW(report_->window, kRichTextImported, 0, 0);
    return lines;
}

void RFImportData::ReserveRows(int64_t lines)
{
    RFTableRecord* table = report_->table;
    RFDataBuffer* primary = table->primary;
    // The rows of another report grow with that report's own operations.
    if (!primary || table->sharePrimary || lines <= 0)
        return;
    if (!primary->Rows())
        primary->Allocate();
    // One slot is kept spare. Capacity 100 with 40 rows leaves room for 59, so 80 lines grow the
    // buffer by 21.
    const int64_t room = int64_t{primary->Capacity()} - primary->Count() - 1;
    // The second test keeps the grown capacity within 32 bits. When it fails nothing is reserved,
    // and the rows are appended without room made beforehand.
    if (lines > room && lines - room < INT32_MAX - primary->Capacity())
        primary->Grow(static_cast<int32_t>(lines - room));
}

// Input columns and report columns advance side by side, but report columns that take no import
// are passed over without using up a field: if column 2 is computed, the first two fields go to
// columns 1 and 3. A short line is no error; its remaining items are not touched.
int32_t RFImportData::ImportLine(int32_t row, bool query)
{
    RFTableRecord* table = report_->table;
    if (SkipToStartColumn() != 0)
        return RF_IMPORT_END_OF_LINE;
    int32_t column = 0;
    for (int32_t input = firstColumn_; input <= lastColumn_; ++input) {
        int32_t status = NextColumn(&column);
        // An importer may override NextColumn with numbers that do not simply rise, so the count
        // of passed columns bounds this loop.
        for (int32_t passed = 0; column >= 1 && column < table->columnSlots &&
             !rfImportableColumn(table->columns[column]) && passed < table->columnSlots;
             ++passed)
            status = NextColumn(&column);
        if (column < 1 || column >= table->columnSlots ||
            !rfImportableColumn(table->columns[column]))
            break;
        // An item that begins a new row belongs to the next line, unless it is the first of this
        // one.
        if (status == RF_IMPORT_NEW_ROW && input != firstColumn_)
            break;
        const int32_t got = NextField(&field_);
        if (got == RF_IMPORT_END_OF_LINE)
            break;
        if (got != 0)
            return got;
        // An empty field stores nothing, so the item keeps what the row already had.
        if (field_.empty())
            continue;
        const int32_t stored = StoreText(row, column, query);
        if (stored != 0)
            return stored;
    }
    return 0;
}

int32_t RFImportData::StoreText(int32_t row, int32_t column, bool query)
{
    RFColumnDef* def = rfTableColumn(report_->table, column);
    auto* control = static_cast<RFObjectRecord*>(def->controls);
    const RFItemEdit edit{
        control && control->type == RF_GOB_COLUMN ? &rfColumnRecord(control)->style : nullptr, 0,
        PlainNumbers()};
    // The direct way: when Store takes the text, the copy, code table and general conversion below
    // are not needed. Query criteria do not use it.
    if (!query && values_ && values_->Store(report_, *def, row, column, field_, edit))
        return 0;
    // A text that becomes the item lies with the row; one read only for its
    // value comes from the context's own pool (its default node), which
    // hands the same block to the next such field instead of a new one.
    const bool kept = def->type == RF_TYPE_CHAR || def->type == RF_TYPE_TIMESTAMP;
    WCHAR* text = copyText(report_, field_, kept ? nullptr : report_->context->ring);
    if (!text)
        return 0;
    bool toNull = false;
    // The code table is built from the values text at the first field that needs it. It is tested
    // again below, since the rebuild may leave none.
    if (!def->codeTable && def->values && *def->values && report_->object)
        report_->object->RebuildCodeTable(column);
    if (def->codeTable)
        text = rfCodeTableTranslate(report_, text, column, &toNull);
    int32_t accepted = 0;
    {
        RFEvaluationRowScope at(report_, row);
        if (query) {
            RFItemEditState state{column, row, text, true, edit};
            // A translation that leaves no text counts as accepted criteria.
            accepted = !text || tblAcceptQueryText(report_, state, text) == 1;
            memFree(report_->context, text);
        } else {
            void* value = tblTextToValue(report_, text, row, column, edit, &accepted);
            // The value block goes into the row as it is when this report holds
            // its rows; the rows of another report take a copy in its memory.
            if (accepted && (value || toNull)) {
                // A null value gets here only when the code table asked for null; an accepted text
                // that gives no value otherwise leaves the item alone.
                if (report_->table->sharePrimary)
                    tblSetItemConverted(report_, row, column, value);
                else
                    report_->table->primary->SetItem(row, column, value);
            }
        }
    }
    if (accepted)
        return 0;
    // The user may continue past a rejected value, which is then left out while the rest of the
    // line goes on. With message boxes switched off the first rejected value stops the import.
    if (messages_) {
        const std::u16string question = rfMessage(kMsgContinue);
        if (MessageBoxW(report_->window, question.c_str(), messageTitle(report_).c_str(),
                MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) == IDYES)
            return 0;
    }
    return RF_IMPORT_STOPPED;
}
