// The drop-down child service: child rows, display and data values, the
// connection handed to children, and requests of a child report.

#include "engine/import/drop_child_service.h"

#include <cstring>
#include <new>

#include "engine/base/column_record.h"
#include "engine/base/expr_node.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/compute_gob.h"
#include "engine/data/item_access.h"
#include "engine/data/item_text.h"
#include "engine/data/row_buffer.h"
#include "engine/data/table_rows.h"
#include "engine/database/connect_parameters.h"
#include "engine/database/retrieve.h"
#include "engine/database/transaction.h"
#include "engine/expr/field_refs.h"
#include "engine/expr/typed_compare.h"
#include "engine/expr/value_text.h"
#include "engine/import/drop_child_parts.h"
#include "engine/model/report_object.h"
#include "platform/base/wide_string.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "runtime/locale/intl_settings.h"
#include "runtime/locale/locale_date_parser.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/text_numbers.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace {

// Sent to the parent window for a request that names another report.
constexpr UINT kDropDownRequest = 1356;
// The most characters of a data value that DataValueForDisplay hands back.
constexpr size_t kMostData = 256;

// A text read as a value of a column type; false when it is none.
struct Wanted {
    // The column type decides which member counts: number and decimal for the numeric types,
    // moment for the date types, and none for character types, which are compared as text.
    double number = 0;
    ShDecimal decimal{};
    ShDateTime moment{};
};

bool readWanted(const WCHAR* text, uint8_t type, Wanted* wanted)
{
    switch (type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP:
        return true;
    case RF_TYPE_NUMBER:
    case RF_TYPE_DECIMAL:
    case RF_TYPE_REAL:
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG: {
        // An empty text is accepted for every type listed here, because it asks for a null item;
        // sameValue settles that case before it looks at the converted value.
        if (*text && !intlCheckNumberText(text))
            return false;
        std::u16string plain(std::char_traits<char16_t>::length(text) + 1, u'\0');
        intlNormalizeNumber(plain.data(), text);
        // Both forms are kept because decimal columns are compared as decimals, while the other
        // numeric types start from the double.
        wanted->number = osWcstodNoEnd(plain.c_str());
        shAsciiToDec(&wanted->decimal, plain.c_str());
        return true;
    }
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME: {
        if (!*text)
            return true;
        const int kind = vx::import::dateKind(type);
        // The general parser goes first and the locale's date order is tried only if it fails. The
        // moment is cleared between the two so that nothing from the first try is left in it.
        if (dtParse(&wanted->moment, text, kind) == DT_OK)
            return true;
        wanted->moment = ShDateTime{};
        return dtParseWithLocale(&wanted->moment, text, kind, 1) == 0;
    }
    default:
        return false;
    }
}

bool sameValue(const void* item, uint8_t type, const WCHAR* text, const Wanted& wanted)
{
    // An empty text matches a null item and, in character columns, an empty string. It does not
    // match a number 0, although readWanted converts the text to some number.
    if (!*text)
        return !item ||
            ((type == RF_TYPE_CHAR || type == RF_TYPE_TIMESTAMP) &&
                !*static_cast<const WCHAR*>(item));
    if (!item)
        return false;
    switch (type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP:
        return std::u16string_view(static_cast<const WCHAR*>(item)) == text;
    case RF_TYPE_NUMBER:
        return *static_cast<const double*>(item) == wanted.number;
    case RF_TYPE_REAL:
        // The wanted number is narrowed first: 0.1 as a float differs from 0.1 as a double, so
        // comparing them directly would find no match.
        return *static_cast<const float*>(item) == static_cast<float>(wanted.number);
    case RF_TYPE_LONG:
        return *static_cast<const int32_t*>(item) == static_cast<int32_t>(wanted.number);
    case RF_TYPE_ULONG:
        return *static_cast<const uint32_t*>(item) == static_cast<uint32_t>(wanted.number);
    case RF_TYPE_DECIMAL:
        return shCompareDec(static_cast<const ShDecimal*>(item), &wanted.decimal) == 0;
    case RF_TYPE_DATE:
        return rfCompareDate(*static_cast<const ShDateTime*>(item), wanted.moment) == 0;
    case RF_TYPE_TIME:
        return rfCompareTime(*static_cast<const ShDateTime*>(item), wanted.moment) == 0;
    case RF_TYPE_DATETIME:
        return rfCompareDateTime(*static_cast<const ShDateTime*>(item), wanted.moment) == 0;
    default:
        return false;
    }
}

std::u16string fixedDate(const ShDateTime& v, uint8_t type)
{
    // Years are stored from 1900 and months from 0: year 124, month 0, day 5 gives "2024-01-05".
    // The form is the same in every locale, as FindChildRow puts it into an expression.
    char text[48];
    if (type == RF_TYPE_DATE)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", v.year + 1900, v.month + 1, v.day);
    else if (type == RF_TYPE_TIME)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%06d", v.hour, v.minute, v.second,
            static_cast<int>(v.microseconds));
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%06d", v.year + 1900,
            v.month + 1, v.day, v.hour, v.minute, v.second, static_cast<int>(v.microseconds));
    // Only digits, blanks and punctuation occur, so widening character by character is enough.
    return std::u16string(text, text + std::strlen(text));
}

WCHAR* copyText(RFReportRecord* report, std::u16string_view text)
{
    // The view need not end in a zero, so the terminator is written separately. The copy belongs
    // to the report's memory context, and null means that the allocation failed.
    auto* out =
        static_cast<WCHAR*>(memAlloc(report->context, (text.size() + 1) * sizeof(WCHAR), nullptr));
    if (out) {
        std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
        out[text.size()] = 0;
    }
    return out;
}

void replaceText(MemContext* memory, WCHAR*& slot, const char16_t* text)
{
    WCHAR* copy = nullptr;
    if (text) {
        const size_t n = std::char_traits<char16_t>::length(text) + 1;
        copy = static_cast<WCHAR*>(memAlloc(memory, n * sizeof(WCHAR), nullptr));
        if (copy)
            std::memcpy(copy, text, n * sizeof(WCHAR));
    }
    // The old text is freed only after the copy is made, so the new text may lie inside the old
    // one. A null text, or a failed allocation, leaves the slot null.
    memFree(memory, slot);
    slot = copy;
}

}  // namespace

int32_t RFDropChildServiceImpl::FindChildRow(
    const WCHAR* text, RFObjectRecord* column, int32_t byDisplay)
{
    // The result counts rows from 1, so 0 is free to mean that nothing was found or that the
    // column has no usable child.
    const vx::import::DropDown d = vx::import::dropDownOf(report_, column);
    if (!d.child || !text)
        return 0;
    const vx::import::ChildColumn searched = vx::import::childColumn(d, byDisplay != 0);
    Wanted wanted;
    // A text that cannot be read as the searched column's type cannot match a row, so the search
    // ends before any row is read.
    if (searched.number < 1 || !readWanted(text, searched.type, &wanted))
        return 0;
    RFTableRecord* table = d.child->table;
    const int32_t count = rfTableRowCount(table);
    // Table columns are compared item by item, without compiling an expression. The number of a
    // computed field lies above this limit, and such a field has no item in the buffer.
    if (searched.number <= RF_MAX_COLUMNS) {
        for (int32_t row = 0; row < count; ++row) {
            void* item = table->primary->GetItem(row, searched.number);
            const bool same = sameValue(item, searched.type, text, wanted);
            // Released before the return below, so a matching item is given back as well.
            if (table->hookSelector != 0)
                tblItemReleaseHook(table, item);
            if (same)
                return row + 1;
        }
        return 0;
    }
    // A computed field: the child is searched with an expression.
    std::u16string expression;
    // Equality with an empty text would not find a null field, hence the separate test.
    if (!*text) {
        expression = u"isNull(" + searched.name + u")";
    } else if (searched.type == RF_TYPE_CHAR || searched.type == RF_TYPE_TIMESTAMP) {
        // For a field named city and the text a"b the expression is city="a~"b".
        expression = searched.name + u"=\"" + vx::import::escaped(text) + u"\"";
    } else {
        // The range test relies on the date type codes lying together between RF_TYPE_DATETIME and
        // RF_TYPE_TIME. Dates are written again in the fixed form, because the text may have been
        // read in the locale's order.
        const bool dated = searched.type >= RF_TYPE_DATETIME && searched.type <= RF_TYPE_TIME;
        expression = searched.name + u"=" +
            vx::import::escaped(
                dated ? fixedDate(wanted.moment, searched.type) : std::u16string(text));
    }
    // With no rows the last row is -1, which findRow answers with -1.
    const int32_t found = vx::import::findRow(d.child, expression, 0, count - 1);
    return found >= 0 ? found + 1 : 0;
}

int32_t RFDropChildServiceImpl::DisplayText(
    std::u16string* text, int32_t row, RFObjectRecord* column, int32_t format)
{
    text->clear();
    RFTableRecord* table = report_->table;
    if (!table || !table->primary || !table->primary->Row(row) || !column ||
        column->type != RF_GOB_COLUMN)
        return 0;
    RFColumnRecord* c = rfColumnRecord(column);
    const RFColumnDef* def = rfTableColumn(table, c->id);
    if (!def)
        return 0;
    // The item's plain text, not its formatted one, is what is looked up in the child's data
    // column. It is copied so that the allocated text can be freed before the several ways out
    // below.
    WCHAR* iso = rfGetItemIsoText(report_, row, c->id);
    const std::u16string own = iso ? iso : u"";
    const vx::import::DropDown d = vx::import::dropDownOf(report_, column);
    const int32_t found = d.child ? FindChildRow(own.c_str(), column, 0) : 0;
    if (iso)
        memFree(report_->context, iso);
    if (found > 0) {
        const vx::import::ChildColumn shown = vx::import::childColumn(d, true);
        std::u16string childText;
        const int32_t status = vx::import::childItemText(d.child, found - 1, shown, &childText);
        // The row was found but its display value is null: the result is an empty text, not the
        // item's own value.
        if (status == RF_ITEM_NULL)
            return 0;
        if (status == 0) {
            // The child's item can pass through this column's format only if it is stored in a
            // table column and has this column's type, since the item is read as that type.
            // Otherwise the child's text is shown as it is, with colour 0.
            const bool formattable =
                shown.number <= RF_MAX_COLUMNS && shown.type == def->type && format;
            if (!formattable) {
                *text = childText;
                return 0;
            }
            RFTableRecord* childTable = d.child->table;
            void* item = childTable->primary->GetItem(found - 1, shown.number);
            const int32_t colour = vx::import::formatValue(report_, item, def->type, c, row, text);
            if (childTable->hookSelector != 0)
                tblItemReleaseHook(childTable, item);
            return colour;
        }
    }
    // Reached when no child row matches or its display item cannot be read; the item then shows
    // its own value.
    if (format)
        return FormatItem(report_, row, c->id, def->type, report_, column, text);
    *text = own;
    return 0;
}

WCHAR* RFDropChildServiceImpl::DataValueForDisplay(RFObjectRecord* column, WCHAR* text)
{
    // The text passes into this method's hands: either the same pointer comes back, or it is freed
    // and a new text or null comes back. The caller must therefore go on with the result only, and
    // the text must come from the report's memory context.
    const int32_t found = FindChildRow(text, column, 1);
    if (found <= 0)
        return text;
    const vx::import::DropDown d = vx::import::dropDownOf(report_, column);
    std::u16string data;
    const int32_t status =
        vx::import::childItemText(d.child, found - 1, vx::import::childColumn(d, false), &data);
    // Null here is a real answer, the data value of the found row, and not a failure; failures
    // return the text that was passed in.
    if (status == RF_ITEM_NULL) {
        memFree(report_->context, text);
        return nullptr;
    }
    if (status != 0)
        return text;
    // The copy is made before the old text is freed, so a failed allocation still leaves the
    // caller with a valid text.
    WCHAR* copy = copyText(report_, std::u16string_view(data).substr(0, kMostData));
    if (!copy)
        return text;
    memFree(report_->context, text);
    return copy;
}

void RFDropChildServiceImpl::ShareTransaction(RFObjectRecord* column)
{
    // With an object, only that column is served, and an object of another kind is ignored. Null
    // means every column of the table.
    if (column) {
        if (column->type == RF_GOB_COLUMN)
            ShareWith(rfColumnRecord(column));
        return;
    }
    RFTableRecord* table = report_->table;
    for (int32_t n = 1; table && n < table->columnSlots; ++n) {
        auto* control = static_cast<RFObjectRecord*>(table->columns[n].controls);
        if (control && control->type == RF_GOB_COLUMN)
            ShareWith(rfColumnRecord(control));
    }
}

void RFDropChildServiceImpl::ShareWith(RFColumnRecord* column)
{
    constexpr uint32_t kAutoRetrieve = 0x100000;
    const vx::import::DropDown d = vx::import::dropDownOf(report_, &column->head);
    if (!d.child || !(column->style & kAutoRetrieve) || !d.child->table)
        return;
    RFTableRecord* own = report_->table;
    RFTableRecord* child = d.child->table;
    // Rows that the filter has moved out of the primary buffer count too, so a child whose rows
    // are all filtered away is not retrieved again.
    const bool childEmpty = (!child->primary || child->primary->Count() == 0) &&
        (!child->filterBuffer || child->filterBuffer->Count() == 0);
    // Sharing counts in both directions, whether the report takes its rows from another one or has
    // peers that share with it.
    const bool parentShared = own->sharePrimary || own->sharePeers;
    const bool childShared = child->sharePrimary || child->sharePeers;
    const bool childSelects = child->statement && *child->statement;
    // A child that already has rows or shares them is left alone. If the parent shares its rows,
    // only a child without a statement of its own goes on.
    if (!childEmpty || (report_->stateA & RF_A_QUERYMODE) || childShared ||
        (parentShared && childSelects))
        return;
    // A report that takes its rows from another one uses that report's connection, not its own.
    RFTableRecord* source = own->sharePrimary ? own->sharePrimary->table : own;
    DBITransaction* block = source ? source->transaction : nullptr;
    if (!block)
        return;
    if (child->connection.dbms) {
        // The child keeps connection texts of its own: it gets those of the
        // parent's block, but no password, which stays with the connection.
        MemContext* memory = d.child->context;
        RFConnectionTexts& texts = child->connection;
        replaceText(memory, texts.dbms, block->dbms);
        replaceText(memory, texts.userId, block->userId);
        replaceText(memory, texts.serverName, block->serverName);
        replaceText(memory, texts.database, block->database);
        replaceText(memory, texts.logId, block->logId);
        replaceText(memory, texts.dbPass, nullptr);
        replaceText(memory, texts.logPass, nullptr);
        // If nothing is left of the parameters, the data source name takes their place: a source
        // named sales gives "DSN=sales".
        std::u16string parameters = dbiWithoutSecrets(block->dbParm);
        if (parameters.empty() && block->dataSource && *block->dataSource)
            parameters = u"DSN=" + std::u16string(block->dataSource);
        replaceText(memory, texts.dbParm, parameters.c_str());
    }
    // The child retrieves over the parent's connection, lent for the time.
    child->transaction = block;
    tblRetrieve(d.child);
    // The block belongs to the parent's side, so the child must not keep the pointer after its
    // retrieve.
    child->transaction = nullptr;
    // Cleared whatever the retrieve gave, so an error of the child is not taken for one of the
    // parent's own.
    block->error = 0;
}

int32_t RFDropChildServiceImpl::Request(const WCHAR* request)
{
    const WCHAR* name = report_->libraryObjectName;
    // Only a child report with a library name answers; any other gives 0.
    if (!(report_->reportFlags & RF_REPORT_CHILD) || !name || !*name || !request)
        return 0;
    // The request names this report itself, so it is answered here and not passed on.
    if (crt::_wcsicmp(request, name) == 0)
        return 1;
    const HWND parent = report_->window ? GetParent(report_->window) : nullptr;
    // SendMessageW returns only after the parent has handled the message, so the request text
    // needs to stay valid just for this call, and the parent's answer becomes the result.
    return parent ? static_cast<int32_t>(SendMessageW(
                        parent, kDropDownRequest, 0, reinterpret_cast<LPARAM>(request)))
                  : 0;
}

RFDropChildService* rfNewDropChildService(RFReportflow* report)
{
    // The caller takes over the new object. It works on the report's record, so that record has to
    // stay alive while the service is in use.
    return report ? new RFDropChildServiceImpl(report->Record()) : nullptr;
}
