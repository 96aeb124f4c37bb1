/*
 * Holds the state of one save and hands out its cells one at a time. The constructor and prepare
 * settle type, options and path; collectColumns then builds the column list, and selectColumn and
 * selectValue set the current column and value from it until releaseValue. The current pointers
 * reach into that list, so it must be collected first and not rebuilt while they are in use.
 * prepareReport and restoreReport bracket the work and share the flag that tells whether query
 * mode was left.
 */
#include "export/save_as_request.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/row_reading.h"
#include "engine/model/report_object.h"
#include "engine/sql/query_mode.h"
#include "export/save_as_file.h"
#include "export/save_as_writer.h"
#include "platform/base/wide_string.h"

namespace {

// Width of a number column.
constexpr int32_t kNumberWidth = 8;

RFTableRecord* tableOf(const RFReportRecord* report) { return report ? report->table : nullptr; }

}  // namespace

// The result points into the definition or into the buffer, so it must be copied if it is to
// outlive them. The room must be at least 1 for the terminator.
const WCHAR* rfSaveAsColumnName(const RFColumnDef& def, WCHAR* buffer, size_t room)
{
    const WCHAR* name = def.dbName && *def.dbName ? def.dbName : def.name;
    if (name && *name) {
        // "orders.total" is saved as "total", and so is "dbo.orders.total".
        const WCHAR* dot = crt::wcsrchr(name, u'.');
        return dot ? dot + 1 : name;
    }
    char text[24];
    const int n = std::snprintf(text, sizeof text, "col_%d", static_cast<int>(def.number));
    size_t i = 0;
    for (; i + 1 < room && i < static_cast<size_t>(n); ++i)
        buffer[i] = static_cast<WCHAR>(text[i]);
    buffer[i] = 0;
    return buffer;
}

bool rfSaveAsColumnKind(const RFColumnDef& def, int32_t* kind, int32_t* width)
{
    switch (def.type) {
    // The width is one less than the defined length: 21 gives 20.
    case RF_TYPE_CHAR:
        *kind = RF_KIND_STRING;
        *width = def.length - 1;
        return true;
    case RF_TYPE_NUMBER:
    case RF_TYPE_REAL:
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
        *kind = RF_KIND_NUMBER;
        *width = kNumberWidth;
        return true;
    case RF_TYPE_DATETIME:
        *kind = RF_KIND_DATETIME;
        *width = def.length;
        return true;
    case RF_TYPE_DATE:
        *kind = RF_KIND_DATE;
        *width = def.length;
        return true;
    case RF_TYPE_TIME:
        *kind = RF_KIND_TIME;
        *width = def.length;
        return true;
    // The width carries the scale here, not a character count: two decimals give 2.
    case RF_TYPE_DECIMAL:
        *kind = RF_KIND_DECIMAL;
        *width = def.scale;
        return true;
    // The outputs are left untouched; collectColumns has set them to 0 beforehand.
    default:
        return false;
    }
}

RFSaveAsRequest::RFSaveAsRequest(RFReportRecord* report, const RFSaveAsArgs* args) : report_(report)
{
    // Without arguments the type and options stay 0, the path empty and the encoding UTF-16LE.
    if (!args)
        return;
    type_ = args->type;
    encoding_ = args->encoding;
    // Tested before the sign, so this value is never taken for a negated type. Other negative
    // types ask for a header row: -5 means type 5 with RF_SAVE_HEADER.
    if (type_ == RF_SAVE_AS_ASK_SHORT) {
        shortList_ = true;
        type_ = RF_SAVE_AS_ASK;
    } else if (type_ < 0) {
        options_ |= RF_SAVE_HEADER;
        type_ = -type_;
    }
    size_t n = 0;
    while (n + 1 < static_cast<size_t>(RF_SAVE_AS_PATH) && args->path[n])
        ++n;
    std::memcpy(path_, args->path, n * sizeof(WCHAR));
    path_[n] = 0;
}

int32_t RFSaveAsRequest::prepare()
{
    // A known type with an empty path still goes to the dialog, except for the clipboard.
    if (type_ == RF_SAVE_AS_CLIPBOARD || (type_ != RF_SAVE_AS_ASK && path_[0]))
        return 1;
    if (!report_ || (report_->stateB & RF_B_NO_MESSAGE_BOXES))
        return 0;
    // Presets the dialog to text with a header. A type named by the caller keeps its own header
    // choice.
    if (type_ == RF_SAVE_AS_ASK) {
        type_ = RF_SAVE_AS_TEXT;
        options_ |= RF_SAVE_HEADER;
    }
    return askUser();
}

int32_t RFSaveAsRequest::writerType() const
{
    // These types pass through as their own writer numbers; the others are mapped to separate
    // ones, with tab-separated text as the fallback.
    switch (type_) {
    case RF_SAVE_AS_EXCEL:
    case RF_SAVE_AS_CSV:
    case RF_SAVE_AS_SYLK:
    case RF_SAVE_AS_WKS:
    case RF_SAVE_AS_WK1:
    case RF_SAVE_AS_DIF:
    case RF_SAVE_AS_DBASE2:
    case RF_SAVE_AS_DBASE3:
    case RF_SAVE_AS_SQL:
        return type_;
    case RF_SAVE_AS_CLIPBOARD:
        return RF_WRITER_CLIPBOARD;
    case RF_SAVE_AS_EXCEL5:
        return RF_WRITER_EXCEL5;
    case RF_SAVE_AS_XML:
        return RF_WRITER_XML;
    case RF_SAVE_AS_EXCEL8:
        return RF_WRITER_EXCEL8;
    default:
        return RF_WRITER_TAB_TEXT;
    }
}

// Replaces all four settings, so options added earlier are lost. A null path becomes an empty one,
// and a long one is cut to 259 characters.
void RFSaveAsRequest::choose(const WCHAR* path, int32_t type, int32_t options, int32_t encoding)
{
    size_t n = 0;
    while (path && n + 1 < static_cast<size_t>(RF_SAVE_AS_PATH_ROOM) && path[n])
        ++n;
    if (path)
        std::memcpy(path_, path, n * sizeof(WCHAR));
    path_[n] = 0;
    type_ = type;
    options_ = options;
    encoding_ = encoding;
}

bool RFSaveAsRequest::savedColumn(const RFColumnDef& def)
{
    return !(def.flags & RF_COL_DROPPED) && def.type != RF_TYPE_TIMESTAMP &&
        def.type != RF_TYPE_BLOB && def.type != RF_TYPE_BLOBCELL;
}

int32_t RFSaveAsRequest::collectColumns()
{
    columns_.clear();
    // Cleared along with the list it points into.
    current_ = nullptr;
    if (RFTableRecord* table = tableOf(report_))
        for (int32_t n = 1; n < table->columnSlots; ++n) {
            const RFColumnDef& def = table->columns[n];
            if (!savedColumn(def))
                continue;
            SavedColumn column{&def, false, 0, 0, {}};
            // An unsupported type is kept and marked, not dropped: selecting it later throws, so
            // the save fails instead of silently missing a column.
            column.savable = rfSaveAsColumnKind(def, &column.kind, &column.width);
            WCHAR buffer[32];
            column.name = rfSaveAsColumnName(def, buffer, std::size(buffer));
            columns_.push_back(std::move(column));
        }
    // Also the outcome for a report without a table.
    if (columns_.empty())
        throw RFSaveAsContentException{};
    return columnCount();
}

void RFSaveAsRequest::selectColumn(int32_t i)
{
    // The range tests come first so that the element is read only for a valid index.
    if (i < 0 || i >= columnCount() || !columns_[static_cast<size_t>(i)].savable)
        throw RFSaveAsColumnException{};
    current_ = &columns_[static_cast<size_t>(i)];
    kind_ = current_->kind;
    width_ = current_->width;
    name_ = current_->name.c_str();
}

void RFSaveAsRequest::selectValue(int32_t row, int32_t i)
{
    selectColumn(i);
    const RFColumnDef* def = current_->def;
    RFTableRecord* table = tableOf(report_);
    // The row buffer is addressed by column number, not by list index: if column 2 is not saved,
    // index 1 refers to column 3.
    item_ = table && table->primary ? table->primary->GetItem(row, def->number) : nullptr;
    value_ = item_;
    if (!item_)
        return;
    // These three types are widened exactly to double, and the value then points at number_, which
    // the next such conversion overwrites. Other types point at the item itself.
    switch (def->type) {
    case RF_TYPE_REAL:
        number_ = *static_cast<const float*>(item_);
        value_ = &number_;
        break;
    case RF_TYPE_LONG:
        number_ = *static_cast<const int32_t*>(item_);
        value_ = &number_;
        break;
    case RF_TYPE_ULONG:
        number_ = *static_cast<const uint32_t*>(item_);
        value_ = &number_;
        break;
    default:
        break;
    }
}

void RFSaveAsRequest::releaseValue()
{
    RFTableRecord* table = tableOf(report_);
    // Releases the item and not the value, which may point at number_. Clearing both afterwards
    // makes a repeated call harmless.
    if (table && table->hookSelector != 0 && item_)
        rfRowReading().releaseItem(table, item_);
    item_ = nullptr;
    value_ = nullptr;
}

void RFSaveAsRequest::prepareReport()
{
    if (report_->stateA & RF_A_QUERYMODE) {
        if (!rfToggleQueryMode(report_, 0))
            throw RFSaveAsQueryException{};
        // Set only once the toggle succeeded, so restoreReport undoes nothing that was not done.
        wasInQueryMode_ = true;
    }
    // A report without an object counts as a refusal. Query mode is restored before the throw, so
    // the caller has nothing to undo.
    if (!report_->object || report_->object->AcceptEditText() != 1) {
        restoreReport();
        throw RFSaveAsEditException{};
    }
}

void RFSaveAsRequest::restoreReport()
{
    if (wasInQueryMode_) {
        rfToggleQueryMode(report_, 0);
        // Cleared so that a second call does not toggle the mode again.
        wasInQueryMode_ = false;
    }
}
