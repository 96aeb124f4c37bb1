// The client script of an XHTML page: the client object's creation and
// column definitions at document start, a row-creation and row-information
// statement per row, and the state, posted context and completion at
// document end, all expanded from the client template.  Every value that
// reaches a script string is escaped for it (rfScriptStringEscape), so data
// that holds "</script>", quotes or line separators stays data.

#include <cmath>
#include <cstdio>

#include "engine/api/current_cell.h"
#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/compute_record.h"
#include "engine/base/control_record.h"
#include "engine/base/expr_node.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/column_edit_styles.h"
#include "engine/controls/column_keywords.h"
#include "engine/controls/dependencies.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/data/value_list.h"
#include "platform/base/ascii_case.h"
#include "platform/display/system_metrics.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"
#include "web/html/client_sections.h"
#include "web/html/client_template.h"
#include "web/html/expr_translator.h"
#include "web/html/html_escape.h"
#include "web/html/html_link_url.h"
#include "web/html/html_locale_pictures.h"
#include "web/xhtml/css_values.h"
#include "web/xhtml/xhtml_renderer.h"

namespace {

// Writes the script that rebuilds the report's columns, rows and state in the browser.
// writePageScript comes first: it resets the per-page sets, finds the password columns and writes
// the classes, the form and the column definitions. writeRowCreation and writeRowInformation add
// statements for single rows, and writeRowScript closes the page with state, context and
// completion. The methods share `templateArgs_`, which is set anew before a section is expanded,
// `included_` and `defined_`, which prevent duplicates, and the secret flags, which hold password
// values back from keys, context and row statements.
constexpr std::u16string_view kScriptType = u"text/javascript";
// The text before an inline script body: the writer puts "/*" before it, so
// the CDATA markers sit in script comments.
constexpr std::u16string_view kBodyStart = u"*/\r\n";
// snprintf cuts longer text off to fit this buffer, terminator included, so a new format must stay
// below 80 characters.
constexpr size_t kNumberText = 80;
// Serves both as script text and as the mark for "nothing to pass": later code compares strings
// with it to choose a fallback.
constexpr const char16_t* kNull = u"null";
constexpr int32_t kNewRowStatus = 2;
// The place in the template's number arguments where the column and the compute definitions put
// the band kind.
constexpr int32_t kBandKindArg = 1;
// The colour bit of the report model that means transparent.
constexpr uint32_t kTransparentColor = 0x20000000;

// Widens byte by byte, which is right for ASCII text only.
std::u16string ascii(const char* text) { return std::u16string(text, text + std::strlen(text)); }

template <typename... T>
std::u16string printed(const char* format, T... values)
{
    char buffer[kNumberText];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return ascii(buffer);
}

std::u16string number(int64_t value) { return ascii(std::to_string(value).c_str()); }

// Returns the escaped text without quotes; the caller adds those that fit its place.
std::u16string scriptString(std::u16string_view text)
{
    std::u16string out;
    rfScriptStringEscape(out, text);
    return out;
}

bool isDateType(uint8_t type)
{
    return type == RF_TYPE_DATETIME || type == RF_TYPE_DATE || type == RF_TYPE_TIME ||
        type == RF_TYPE_TIMESTAMP;
}

// One item of a row, read through the table's item hook when it has one
// and released with the read.
class ItemRead {
public:
    // A hooked table hands out the value through its fetch hook; otherwise the pointer leads
    // straight to the row's item. A missing row reads as null, so get() can return null.
    ItemRead(RFTableRecord* table, RFRowRecord* row, int32_t column)
        : table_(table), hooked_(table && table->hookSelector != 0)
    {
        value_ = !row ? nullptr : hooked_ ? tblItemFetchHook(row, column) : row->item(column);
    }
    ~ItemRead()
    {
        // Only a value that the hook handed out goes back to it, and a null has nothing to
        // release.
        if (hooked_ && value_)
            tblItemReleaseHook(table_, value_);
    }
    // A copy would release the same value a second time.
    ItemRead(const ItemRead&) = delete;
    ItemRead& operator=(const ItemRead&) = delete;
    const void* get() const { return value_; }

private:
    RFTableRecord* table_;
    bool hooked_;
    void* value_ = nullptr;
};

// The kept original of an item, or the item itself when none is kept.
const void* keyValueOf(RFRowRecord* row, int32_t column)
{
    if (!row)
        return nullptr;
    RFRowTrailer* trailer = row->trailer;
    // A key has to name the row by the value it had before an edit, so the kept original goes
    // before the current item.
    if (trailer && trailer->originals && trailer->originals[column] != RF_NO_ORIGINAL)
        return trailer->originals[column];
    return row->item(column);
}

bool changed(RFRowRecord* row, int32_t column)
{
    // A kept original is what marks an item as changed; the current value is not compared with it.
    RFRowTrailer* trailer = row ? row->trailer : nullptr;
    return trailer && trailer->originals && trailer->originals[column] != RF_NO_ORIGINAL;
}

// A row without a trailer counts as status 0, which the context treats as unchanged.
uint16_t statusOf(RFRowRecord* row) { return row && row->trailer ? row->trailer->status : 0; }

bool styleOption(const RFColumnRecord* column, int16_t id)
{
    const RFAttrRow* row = rfColumnStyleOption(id);
    return row && (column->style & row->mask) != 0;
}

}  // namespace

// Tests `args_` because a renderer can be made without arguments. Only the page and row scripts
// ask this; the methods for single rows do not, so their caller has to.
bool RFXHTMLRenderer::scripted() const { return started_ && args_ && args_->generateJavaScript(); }

// Appends the named template section, filled from the current `templateArgs_`. The arguments hold
// bare pointers to texts, so the strings behind them must live until this call returns.
void RFXHTMLRenderer::expandSection(std::u16string& out, const char16_t* name)
{
    ShStrBuf buffer{};
    rfExpandClientSection(name, &buffer, &templateArgs_);
    // The buffer stays null when the section yields no text; it is freed in either case.
    if (buffer.buffer)
        out.append(buffer.buffer, buffer.length);
    shStrBufFree(&buffer);
}

void RFXHTMLRenderer::linkScript(const std::u16string& url)
{
    RFWebGenArgs& web = args_->web();
    // The set sits in the generation arguments, not in the renderer, so an address is linked once
    // among all renderers that share them.
    if (!web.linkedScripts.insert(url).second)
        return;
    RFXHTML10& w = writer();
    w.beginScript(kScriptType, url, u"");
    w.endScript(u"", u"", false);
}

void RFXHTMLRenderer::includeSection(std::u16string& out, const char16_t* name)
{
    // Marked by name before it is looked up, so a section asked for by ten columns is linked or
    // expanded once per page script.
    if (!included_.insert(name).second)
        return;
    RFWebGenArgs& web = args_->web();
    // A section that belongs to no script file keeps this value and is expanded inline.
    int32_t built = RF_WEB_NO_FILE;
    switch (rfClientSectionFile(name)) {
    case RFClientScriptFile::Common:
        built = web.commonJSURL();
        break;
    case RFClientScriptFile::Date:
        built = web.dateJSURL();
        break;
    case RFClientScriptFile::Number:
        built = web.numberJSURL();
        break;
    case RFClientScriptFile::String:
        built = web.stringJSURL();
        break;
    case RFClientScriptFile::None:
        break;
    }
    // A 0 from one of the URL methods means that the file can be linked, and its address is then
    // in `web.url`. That field is shared by all of them, so it is read before another of these
    // methods is called.
    if (built == 0)
        linkScript(web.url);
    else
        expandSection(out, name);
}

// Tilde escapes for texts inside the context: it's becomes it~'s and a line feed becomes ~n. The
// tilde is escaped as well, so that a reader can tell an escape from data. This is separate from
// the script escape, which is later applied to the finished context.
void RFXHTMLRenderer::writeEscapedText(std::u16string& out, std::u16string_view text)
{
    for (char16_t c : text) {
        switch (c) {
        case u'\n':
            out += u"~n";
            break;
        case u'\r':
            out += u"~r";
            break;
        case u'"':
        case u'\'':
        case u'~':
            out += u'~';
            out += c;
            break;
        default:
            out += c;
        }
    }
}

// Writes one column as a group of number, null flag and literal: column 3 with the value 42 gives
// (3 0 '42'), and a null gives (3 1 ).
void RFXHTMLRenderer::writeContextValue(
    std::u16string& out, const RFColumnDef& column, const void* value)
{
    std::u16string literal;
    bool known = true;
    if (value) {
        switch (column.type) {
        case RF_TYPE_CHAR:
            writeEscapedText(literal, static_cast<const WCHAR*>(value));
            break;
        case RF_TYPE_NUMBER:
            // More digits than the 17 a double needs, so the posted number reads back unchanged.
            literal = printed("%.20g", *static_cast<const double*>(value));
            break;
        case RF_TYPE_DATETIME:
        case RF_TYPE_DATE:
        case RF_TYPE_TIME: {
            const auto* d = static_cast<const ShDateTime*>(value);
            // The year is stored from 1900 and the month from 0: 124, 0 and 5 are written as
            // 2024-01-05.
            const std::u16string date =
                printed("%4.4d-%2.2d-%2.2d", d->year + 1900, d->month + 1, d->day);
            // The microseconds follow a colon and are padded to six digits, so 9:05:07 and 1500
            // microseconds read 09:05:07:001500.
            const std::u16string time = printed("%2.2d:%2.2d:%2.2d:%6.6ld", d->hour, d->minute,
                d->second, static_cast<long>(d->microseconds));
            literal = column.type == RF_TYPE_DATE ? date
                : column.type == RF_TYPE_TIME     ? time
                                                  : date + u" " + time;
            break;
        }
        case RF_TYPE_DECIMAL: {
            WCHAR text[SHDEC_TEXT_SIZE] = {};
            literal = shDecToAscii(text, static_cast<const ShDecimal*>(value));
            break;
        }
        case RF_TYPE_REAL:
            literal = printed("%.10g", static_cast<double>(*static_cast<const float*>(value)));
            break;
        case RF_TYPE_LONG:
            literal = number(*static_cast<const int32_t*>(value));
            break;
        case RF_TYPE_ULONG:
            literal = printed("%u", *static_cast<const uint32_t*>(value));
            break;
        default:
            known = false;
        }
    }
    // A value without a literal form posts as null: an item without its
    // text would not read back.
    if (!value || !known) {
        out += u"(" + number(column.number) + u" 1 )";
        return;
    }
    // Only character data can hold an apostrophe, and it was escaped above; the other literals
    // consist of digits, signs and separators.
    out += u"(" + number(column.number) + u" 0 '" + literal + u"')";
}

// Writes the key columns in the order of the table's key list. Without key columns the result is
// an empty pair of parentheses, and a password column in the key is written as null.
void RFXHTMLRenderer::writeRowKey(std::u16string& out, RFRowRecord* row)
{
    RFTableRecord* table = report_->table;
    out += u"(";
    if (table && table->keyColumns) {
        for (int16_t i = 0; i < table->keyColumns->count; ++i) {
            const int32_t n = table->keyColumns->numbers[i];
            if (const RFColumnDef* column = rfTableColumn(table, n))
                writeContextValue(out, *column, secret(n) ? nullptr : keyValueOf(row, n));
        }
    }
    out += u")";
}

// Writes the posted state as nested groups: a head with resource and generation numbers, then
// deletions, inserts and changes in the data, then the selected rows. The data and the selection
// can be switched off independently.
void RFXHTMLRenderer::writeContextBody(std::u16string& out)
{
    RFTableRecord* table = report_->table;
    RFWebGenArgs& web = args_->web();
    const RFXhtmlWebState& state = args_->webState();
    out += u"(xsl " + number(state.resourceNumber) + u" " + number(state.resourceCount) + u" " +
        number(web.generationNumber) + u" ";
    // The loops over columns start at 1, so the highest column number is one less than this count.
    const int32_t columns = table ? table->columnSlots : 0;
    if (table && !web.disableDataContext) {
        if (RFDataBuffer* deleted = table->deleteBuffer) {
            for (int32_t i = 0; i < deleted->Count(); ++i) {
                RFRowRecord* row = deleted->Row(i);
                // Rows in the delete buffer without the deleted flag are passed over; for the
                // others the key alone is enough.
                if (statusOf(row) & RF_ROW_DELETED) {
                    out += u"(DeleteRow ";
                    writeRowKey(out, row);
                    out += u")";
                }
            }
        }
        RFDataBuffer* primary = table->primary;
        for (int32_t i = 0; primary && i < primary->Count(); ++i) {
            RFRowRecord* row = primary->Row(i);
            const uint16_t status = statusOf(row);
            // Status 0 means nothing happened to the row, and a row already written has no pending
            // change to post.
            if (status == 0 || (status & RF_ROW_WRITTEN))
                continue;
            const bool modified = (status & (RF_ROW_MODIFIED | RF_ROW_KEY_CHANGED)) != 0;
            // Tested before the modified flag: a row that is both new and modified is posted as an
            // insert, with its values.
            if (status & RF_ROW_NEW) {
                out += u"(InsertRow " + number(i) + u" (";
                bool anyValue = false;
                for (int32_t c = 1; c < columns; ++c) {
                    // The read is held in a variable so that a hooked value is not released before
                    // it has been written.
                    const ItemRead item(table, row, c);
                    const void* value = secret(c) ? nullptr : item.get();
                    anyValue = anyValue || value;
                    writeContextValue(out, table->columns[c], value);
                }
                out += u"))";
                // A new row that holds values but is not flagged modified is followed by this
                // statement, which records that state. A row of nulls only gets none.
                if (anyValue && !modified)
                    out += u"(UnModifyRow " + number(i) + u" )";
            } else if (modified) {
                out += u"(ModifyRow " + number(i) + u" ";
                // The key is made of the kept originals, so it still names the old row while the
                // group after it carries the new values.
                writeRowKey(out, row);
                out += u" (";
                // Only changed columns go out. A changed password column is left out altogether,
                // while an insert writes it as null. The temporary read lasts until the end of the
                // statement, so its value is still held while it is written.
                for (int32_t c = 1; c < columns; ++c)
                    if (changed(row, c) && !secret(c))
                        writeContextValue(out, table->columns[c], ItemRead(table, row, c).get());
                out += u"))";
            }
        }
    }
    if (table && table->primary && !web.disableRowSelectedState) {
        for (int32_t i = 0; i < table->primary->Count(); ++i) {
            // A row without a layout entry cannot be selected and is skipped.
            const RFLayoutEntry* entry = rfLayoutEntryOf(report_, i);
            if (!entry || !(entry->flag & RF_LAYOUT_SELECTED))
                continue;
            RFRowRecord* row = table->primary->Row(i);
            out += u"(SelectRow ";
            writeRowKey(out, row);
            out +=
                u" " + number(i) + u" " + number(row->trailer ? row->trailer->rowId : 0) + u" 1)";
        }
    }
    out += u")";
}

void RFXHTMLRenderer::writeContext(std::u16string& out)
{
    // Names the object and its first row ahead of the body; a first row of -1, meaning none, is
    // written as 0.
    out += u"(" + args_->objectName() + u" " + number(std::max(firstRow_, 0)) + u")";
    writeContextBody(out);
}

// Writes a value as a script expression, where writeContextValue writes text for posting: numbers
// stand bare, dates become constructor calls and a missing value is the word null.
void RFXHTMLRenderer::writeScriptValue(
    std::u16string& out, const RFColumnDef& column, const void* value, bool apostrophe)
{
    if (!value) {
        out += kNull;
        return;
    }
    switch (column.type) {
    case RF_TYPE_CHAR: {
        // The quote has to suit the text around the value; writeRowCreation asks for double
        // quotes.
        const char16_t quote = apostrophe ? u'\'' : u'"';
        out += quote;
        rfScriptStringEscape(out, static_cast<const WCHAR*>(value));
        out += quote;
        return;
    }
    case RF_TYPE_NUMBER: {
        const double d = *static_cast<const double*>(value);
        // No script name stands for an infinite or undefined number.
        out += std::isfinite(d) ? printed("%.20g", d) : std::u16string(kNull);
        return;
    }
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME: {
        const auto* d = static_cast<const ShDateTime*>(value);
        // The stored year and month go in as they are, from 1900 and from 0, without the additions
        // of writeContextValue: January 2024 is passed as 124,0.
        if (column.type == RF_TYPE_DATE)
            out += printed("new RF_DateClass(%d,%d,%d)", d->year, d->month, d->day);
        else if (column.type == RF_TYPE_TIME)
            out += printed("new RF_TimeClass(%d,%d,%d,%d)", d->hour, d->minute, d->second,
                static_cast<int>(d->microseconds));
        else
            out += printed("new RF_DatetimeClass(%d,%d,%d,%d,%d,%d,%d)", d->year, d->month, d->day,
                d->hour, d->minute, d->second, static_cast<int>(d->microseconds));
        return;
    }
    case RF_TYPE_DECIMAL: {
        WCHAR text[SHDEC_TEXT_SIZE] = {};
        out += shDecToAscii(text, static_cast<const ShDecimal*>(value));
        return;
    }
    case RF_TYPE_REAL: {
        const float f = *static_cast<const float*>(value);
        out += std::isfinite(f) ? printed("%.10g", static_cast<double>(f)) : std::u16string(kNull);
        return;
    }
    case RF_TYPE_LONG:
        out += number(*static_cast<const int32_t*>(value));
        return;
    case RF_TYPE_ULONG:
        out += printed("%u", *static_cast<const uint32_t*>(value));
        return;
    default:
        // A type without a script form still holds its place among the
        // arguments.
        out += kNull;
    }
}

// The RowCreation section leaves a call open. The row's key, its status and one value per column
// are then appended as arguments, and the call is closed at the end. A row that is not in the
// primary buffer writes nothing.
void RFXHTMLRenderer::writeRowCreation(std::u16string& out, int32_t row)
{
    RFTableRecord* table = report_->table;
    RFRowRecord* record = table && table->primary ? table->primary->Row(row) : nullptr;
    if (!record)
        return;
    templateArgs_.init(row, -1, nullptr, 0);
    expandSection(out, u"RowCreation");
    std::u16string key;
    writeRowKey(key, record);
    // The key was escaped for the context already and is now escaped once more as a script string,
    // since it travels inside one.
    out += u"\"" + scriptString(key) + u"\",";
    out += number((statusOf(record) & RF_ROW_NEW) ? kNewRowStatus : 0);
    // Every column gets an argument, with null for a password or a missing value, because leaving
    // one out would shift the values after it.
    for (int32_t c = 1; c < table->columnSlots; ++c) {
        out += u",";
        const ItemRead item(table, record, c);
        writeScriptValue(out, table->columns[c], secret(c) ? nullptr : item.get(), false);
    }
    out += u");\r\n";
}

// Writes the information on a row that the client keeps apart from its values. With `keyWritten` a
// different section opens the call and the key is not repeated.
void RFXHTMLRenderer::writeRowInformation(std::u16string& out, int32_t row, bool keyWritten)
{
    RFTableRecord* table = report_->table;
    RFRowRecord* record = table && table->primary ? table->primary->Row(row) : nullptr;
    if (!record)
        return;
    templateArgs_.init(row, -1, nullptr, 0);
    if (keyWritten) {
        expandSection(out, u"RowInfoCreationWithKey");
    } else {
        expandSection(out, u"RowInfoCreation");
        std::u16string key;
        writeRowKey(key, record);
        out += u"\"" + scriptString(key) + u"\"";
    }
    out += u"," + number(record->trailer ? record->trailer->rowId : 0);
    const RFLayoutEntry* entry = rfLayoutEntryOf(report_, row);
    // A selected row gets two further arguments, the background colour and a 1; for the others the
    // call ends after the row id.
    if (entry && (entry->flag & RF_LAYOUT_SELECTED)) {
        RFBandRecord* detail = report_->detail;
        const uint32_t color = detail && detail->color
            ? static_cast<uint32_t>(rfCellLong(report_, detail->color, row))
            : kTransparentColor;
        // The colour is the detail band's own for this row. No detail band, no colour cell, no
        // height or the transparent bit all lead to "transparent".
        const bool none = !detail || detail->height == 0 || (color & kTransparentColor);
        out += u",\"" + (none ? std::u16string(u"transparent") : rfCssColorText(color, false)) +
            u"\",1";
    }
    out += u");\r\n";
}

// Does two things: the full definition of the control, once per page, and the statement that ties
// the control to the column, on every call.
void RFXHTMLRenderer::writeColumnDefinition(
    std::u16string& out, int32_t column, RFObjectRecord* control)
{
    RFColumnRecord* record = rfGobRecordAs<RFColumnRecord>(control);
    RFColumnDef* def = rfTableColumn(report_->table, column);
    if (!def)
        return;
    RFWebGenArgs& web = args_->web();
    // The insertion is also the test: it succeeds only the first time the control is met.
    if (defined_.insert(control).second) {
        std::u16string function = kNull;
        std::u16string display = kNull;
        std::u16string edit = kNull;
        if (web.clientFormatting) {
            const RFClientFormat clientFormat = rfClientColumnFormat(def->type);
            const char16_t* section = clientFormat.section;
            const char16_t* picture = clientFormat.picture;
            // A constant display format, or the client function of an
            // expression format.
            RFValueCell* format = record->format;
            // A constant format is passed as a quoted string, while an expression format is passed
            // as the bare name of the function that computes it.
            if (format && !format->expression && format->source && *format->source)
                display = u"\"" + scriptString(format->source) + u"\"";
            else if (format && format->expression)
                display = writeExpressionFunction(
                    out, control->name, u"dispformat", format, RF_EXPR_TARGET_FORMAT);
            // The type's own picture is the fallback when the control has no usable display
            // format.
            if (display == kNull && picture)
                display = picture;
            if (edit == kNull && picture)
                edit = picture;
            // A general format asks for no special formatting, so without a picture for the type
            // no format function is needed.
            if (!picture && rfIsGeneralFormat(display))
                display = kNull;
            // The section has the name of the function it defines, so including it and naming it
            // go together; a column without any format pulls in no formatting code.
            if (display != kNull || edit != kNull) {
                includeSection(out, section);
                function = section;
            }
        }
        // Set only now, because writeExpressionFunction uses the same arguments for its own
        // section and would overwrite anything filled in before it.
        templateArgs_.init(-1, column, control->name, 0);
        templateArgs_.numbers[0] = record->rowInDetail;
        templateArgs_.numbers[kBandKindArg] = bandKind(control->band);
        templateArgs_.string = function.c_str();
        templateArgs_.display = display.c_str();
        templateArgs_.edit = edit.c_str();
        // The first flag means "required" in all four styles. The others differ: an edit mask
        // always selects its text and passes no null option, and a style not listed keeps the
        // values from init.
        const uint32_t style = rfColumnStyleBit(record->style);
        if (style == RF_STYLE_EDIT) {
            templateArgs_.flags[0] = styleOption(record, kColEditRequired);
            templateArgs_.autoSelect = styleOption(record, kColEditAutoselect);
            templateArgs_.flags[1] = styleOption(record, kColEditNilisnull);
            templateArgs_.flags[2] = styleOption(record, kColEditFocusrectangle);
        } else if (style == RF_STYLE_EDITMASK) {
            templateArgs_.flags[0] = styleOption(record, kColEditmaskRequired);
            templateArgs_.autoSelect = true;
            templateArgs_.flags[2] = styleOption(record, kColEditmaskFocusrectangle);
            templateArgs_.flags[3] = styleOption(record, kColEditmaskDdcalendar);
        } else if (style == RF_STYLE_DDRF) {
            templateArgs_.flags[0] = styleOption(record, kColDdrfRequired);
            templateArgs_.flags[1] = styleOption(record, kColDdrfNilisnull);
        } else if (style == RF_STYLE_DDLB) {
            templateArgs_.flags[0] = styleOption(record, kColDdlbRequired);
            templateArgs_.flags[1] = styleOption(record, kColDdlbNilisnull);
        }
        expandSection(out, u"DefineColumnGob");

        // Only an edit column with the code table option has its values written out for the
        // client.
        const RFValueList* codes = style == RF_STYLE_EDIT && styleOption(record, kColEditCodetable)
            ? rfColumnCodeTable(report_, column)
            : nullptr;
        if (codes) {
            includeSection(out, u"RF_ShowCodeTableDisplayValue");
            for (int16_t i = 0; i < codes->used; ++i) {
                const RFValueListEntry& entry = codes->entries[i];
                const std::u16string shown = scriptString(entry.display ? entry.display : u"");
                const std::u16string data = scriptString(entry.data ? entry.data : u"");
                // Started afresh for each entry, with the entry's index as number and its escaped
                // display and data texts. Both strings belong to this pass of the loop, so the
                // section is expanded before they go.
                templateArgs_.init(-1, column, control->name, 0);
                templateArgs_.numbers[0] = i;
                templateArgs_.display = shown.c_str();
                templateArgs_.edit = data.c_str();
                expandSection(out, u"ColumnClassDisplayAndDataValues");
            }
            templateArgs_.init(-1, column, control->name, 0);
            // Without the validate option the section gets null, so the table serves for display
            // only.
            templateArgs_.display =
                styleOption(record, kColEditValidatecode) ? u"RF_IsValidDisplayOrDataValue" : kNull;
            expandSection(out, u"CodeTableFunctions");
        }
    }
    templateArgs_.init(-1, column, control->name, 0);
    expandSection(out, u"DependentColumn");
}

// Writes everything the client needs for one column: helper sections, validation functions, the
// column itself, its controls and the computed fields that depend on it. A column without a name
// or without controls is skipped, together with those computed fields.
void RFXHTMLRenderer::writeColumnCreation(std::u16string& out, int32_t column)
{
    RFColumnDef* def = rfTableColumn(report_->table, column);
    if (!def || !def->name || !*def->name)
        return;
    const std::vector<RFObjectRecord*> controls = rfClientColumnControls(report_, column);
    if (controls.empty())
        return;
    const RFClientParse parse = rfClientColumnParse(def->type);
    // The parse and test functions are named in the creation call below, so their code has to come
    // first.
    for (const char16_t* section : parse.sections)
        if (section)
            includeSection(out, section);
    // Both expression functions are written before the ColumnCreation section, since that section
    // opens a call whose arguments follow directly; a function written in between would break the
    // statement.
    const std::u16string validate = args_->web().clientValidation
        ? writeExpressionFunction(
              out, def->name, u"validate", def->validation, RF_EXPR_TARGET_BOOLEAN)
        : std::u16string(kNull);
    const std::u16string message = args_->web().clientValidation
        ? writeExpressionFunction(
              out, def->name, u"validateMsg", def->validationMsg, RF_EXPR_TARGET_STRING)
        : std::u16string(kNull);
    templateArgs_.init(-1, column, nullptr, 0);
    expandSection(out, u"ColumnCreation");
    // The first control stands for the column in the last argument, or null if that control has no
    // name.
    const RFObjectRecord* shown = controls.front();
    out += u"'" + scriptString(def->name) + u"'," + parse.parse + u"," + parse.test + u"," +
        validate + u"," + message + u",null," +
        (shown->name ? u"'" + scriptString(shown->name) + u"'" : std::u16string(kNull)) + u");\r\n";
    for (RFObjectRecord* control : controls)
        writeColumnDefinition(out, column, control);
    for (RFObjectRecord* compute : rfClientDependentComputes(report_, column))
        writeComputeDefinition(out, column, compute);
}

// Writes the client function for an expression and returns its name, or null when there is none to
// call. Callers can put the result straight into an argument list.
std::u16string RFXHTMLRenderer::writeExpressionFunction(std::u16string& out,
    const char16_t* controlName, const char16_t* role, RFValueCell* cell, int32_t target)
{
    if (!cell || !cell->expression)
        return kNull;
    const char16_t* name = controlName && *controlName ? controlName : u"no_name";
    RFExprTranslator translator(report_, args_->web().javaScript40);
    std::vector<std::u16string> sections;
    const char16_t* body = translator.translate(target, cell, u"result", &sections);
    // An expression with no client form leaves a comment with its source in the script and counts
    // as no function, so the rest of the script still stands. The name is escaped to keep a line
    // break in it from ending the comment.
    if (!body) {
        out += u"// could not generate " + std::u16string(role) + u" expression function for " +
            scriptString(name) + u"\r\n";
        translator.writeSourceComment(out, cell);
        out += u"\r\n";
        return kNull;
    }
    // The helpers that the translated body calls go out ahead of the function.
    for (const std::u16string& section : sections)
        includeSection(out, section.c_str());
    // Control names are the report's identifiers; anything else in them
    // would not make a script name.
    std::u16string function = RFHTMLTemplateArgs::scriptName(args_->objectName().c_str()) + u"_";
    // Characters other than ASCII letters and digits become underscores: the control "net pay"
    // with the role compute ends in net_pay_compute after the object's name.
    for (const char16_t* p = name; *p; ++p)
        function +=
            (vx::asciiLower(*p) >= u'a' && vx::asciiLower(*p) <= u'z') || (*p >= u'0' && *p <= u'9')
            ? *p
            : u'_';
    function += u"_" + std::u16string(role);
    const std::u16string statements = body;
    templateArgs_.init(-1, -1, nullptr, 0);
    templateArgs_.body = statements.c_str();
    templateArgs_.string = function.c_str();
    expandSection(out, u"ExprFunction");
    return function;
}

void RFXHTMLRenderer::writeComputeDefinition(
    std::u16string& out, int32_t column, RFObjectRecord* control)
{
    RFWebGenArgs& web = args_->web();
    // With computed fields switched off, the field gets neither a definition nor a link to its
    // column.
    if (!web.clientComputedFields)
        return;
    RFComputeRecord* record = rfGobRecordAs<RFComputeRecord>(control);
    // Tested here but marked only after the definition has been written, so a field whose
    // expression has no client function is never recorded as defined.
    if (!defined_.count(control)) {
        RFValueCell* expression = record->expression;
        const char16_t* section = nullptr;
        const char16_t* picture = nullptr;
        int32_t target = RF_EXPR_TARGET_BOOLEAN;
        bool general = true;
        // The kind of the expression chooses the format function and the type to translate to. A
        // missing expression falls to the default and ends below, where no function comes back.
        switch (expression ? expression->kind : 0) {
        case RFK_CELL_BOOLEAN:
            section = u"RF_FormatString";
            break;
        case RFK_CELL_REAL:
        case RFK_CELL_DECIMAL:
            section = u"RF_FormatNumber";
            target = RF_EXPR_TARGET_NUMBER;
            break;
        case RFK_CELL_STRING:
        case RFK_CELL_PICTURE:
            section = u"RF_FormatString";
            target = RF_EXPR_TARGET_STRING;
            break;
        case RFK_CELL_DATE:
        case RFK_CELL_TIME:
        case RFK_CELL_DATETIME:
            section = u"RF_FormatDate";
            target = RF_EXPR_TARGET_DATETIME;
            // For dates a general format is kept and not dropped as it is for the other kinds.
            general = false;
            picture = rfClientColumnFormat(expression->kind == RFK_CELL_DATE ? RF_TYPE_DATE
                    : expression->kind == RFK_CELL_TIME                      ? RF_TYPE_TIME
                                                                             : RF_TYPE_DATETIME)
                          .picture;
            break;
        default:
            break;
        }
        // The function goes out before the definition that names it, and the template arguments
        // are set only after this call.
        const std::u16string function =
            writeExpressionFunction(out, control->name, u"compute", expression, target);
        if (function == kNull)
            return;
        std::u16string display = kNull;
        std::u16string formatFunction = kNull;
        // An expression kind without a section has no client formatting, whatever format the field
        // has.
        if (web.clientFormatting && section) {
            RFValueCell* format = record->format;
            if (format && !format->expression && format->source && *format->source)
                display = u"\"" + scriptString(format->source) + u"\"";
            else if (format && format->expression)
                display = writeExpressionFunction(
                    out, control->name, u"dispformat", format, RF_EXPR_TARGET_FORMAT);
            if (display == kNull && picture)
                display = picture;
            if (general && rfIsGeneralFormat(display))
                display = kNull;
            if (display != kNull) {
                includeSection(out, section);
                formatFunction = section;
            }
        }
        templateArgs_.init(-1, column, control->name, 0);
        templateArgs_.numbers[kBandKindArg] = bandKind(control->band);
        templateArgs_.body = function.c_str();
        templateArgs_.string = formatFunction.c_str();
        templateArgs_.display = display.c_str();
        expandSection(out, u"DefineComputeGob");
        defined_.insert(control);
    }
    // Reached for a field defined just now or under an earlier column, so a field that depends on
    // two columns is defined once and tied to both.
    templateArgs_.init(-1, column, control->name, 0);
    expandSection(out, u"DependentCompute");
}

const char16_t* RFXHTMLRenderer::pagingMode() const
{
    RFWebGenArgs& web = args_->web();
    if (web.xmlWeb) {
        const RFXhtmlNumbering& numbering = args_->numbering();
        // Callback paging on an XML web page is given up while resources are regenerated outside a
        // callback refresh; the page then falls through to postback.
        if (web.pagingMethod == RF_PAGING_CALLBACK &&
            !(numbering.regenerateResources && !numbering.callbackRefresh))
            return u"RF_PAGING_CALLBACK";
        if (web.pagingMethod == RF_PAGING_XMLCLIENTSIDE)
            return u"RF_PAGING_XMLCLIENTSIDE";
        return u"RF_PAGING_POSTBACK";
    }
    // A page that is itself being rendered for a callback stays in callback mode whatever the
    // paging method says. Client-side paging exists for XML web pages only, so here it becomes
    // postback.
    return web.pagingMethod == RF_PAGING_CALLBACK || web.pageCallbackRendering
        ? u"RF_PAGING_CALLBACK"
        : u"RF_PAGING_POSTBACK";
}

void RFXHTMLRenderer::writePageScript()
{
    // Cleared before the test for scripting, so that a page without script does not keep the sets
    // of the page before it.
    included_.clear();
    defined_.clear();
    scriptText_.clear();
    secret_.clear();
    if (!scripted())
        return;
    RFWebGenArgs& web = args_->web();
    templateArgs_.setGenArgs(&web);
    templateArgs_.init(-1, -1, nullptr, 0);
    RFTableRecord* table = report_->table;
    const int32_t columns = table ? table->columnSlots : 0;
    // Indexed by column number. It has to be complete before any key, row or context is written,
    // since those ask it which values to hold back.
    secret_.assign(static_cast<size_t>(std::max(columns, 0)), false);
    for (int32_t c = 1; c < columns; ++c) {
        for (RFObjectRecord* control : rfClientColumnControls(report_, c)) {
            const auto* record = rfGobRecordAs<RFColumnRecord>(control);
            // One password control makes the whole column secret, even when another control shows
            // the same column.
            if (rfColumnStyleBit(record->style) == RF_STYLE_EDIT &&
                styleOption(record, kColEditPassword))
                secret_[c] = true;
        }
    }
    if (web.pageCallbackRendering) {
        // The page already holds the scripts; the calendar frame still
        // needs to know that date columns are edited.
        for (int32_t c = 1; web.inputForm && c < columns; ++c)
            if (isDateType(table->columns[c].type) && table->columns[c].name &&
                !rfClientColumnControls(report_, c).empty())
                included_.insert(u"DatetimeManagement");
        return;
    }
    std::u16string block(kBodyStart);
    // A result of 0 means the user's script file is available; it is linked ahead of the common
    // classes.
    if (web.userJSURL() == 0)
        linkScript(web.url);
    if (web.commonJSURL() == 0) {
        linkScript(web.url);
    } else {
        expandSection(block, u"CommonClassHeader");
        expandSection(block, u"CommonClass");
    }
    // Entered by hand because both branches above bypass includeSection; a later request for these
    // classes then adds nothing.
    included_.insert(u"CommonClass");
    // Rows of date columns are made of the date classes.
    for (int32_t c = 1; c < columns; ++c)
        if (isDateType(table->columns[c].type))
            includeSection(block, u"DatetimeManagement");

    RFXHTML10& w = writer();
    // The form goes straight to the page while the script text is still collected in `block`, so
    // the form stands ahead of the script element.
    if (!web.fourGLWeb) {
        const std::u16string& name = args_->objectName();
        // Stays as the form's action when the report has no self link, so that the missing setting
        // shows in the page.
        std::u16string action = u"****** ERROR NO SELF LINK SPECIFIED! ******";
        if (web.selfLink && web.selfLink->link) {
            action = rfCellString(report_, web.selfLink->link, std::max(firstRow_, 0));
            // A link that would run script is no form action.
            if (!rfHtmlSafeURL(action))
                action.clear();
        }
        w.beginForm(name + u"_submitForm", u"POST", action, u"");
        for (int32_t i = 0; web.selfLink && i < web.selfLink->argumentCount; ++i) {
            const RFHtmlArgument& argument = web.selfLink->arguments[i];
            std::u16string value = argument.value
                ? rfCellString(report_, argument.value, std::max(firstRow_, 0))
                : std::u16string();
            // The escape is for the URL and optional; the encoded value takes the place of the
            // plain one in the hidden field.
            if (web.encodeSelfLinkArgs) {
                std::u16string encoded;
                rfUrlEscape(encoded, value);
                value = encoded;
            }
            w.hiddenInput(argument.name ? argument.name : u"", value);
        }
        // Both fields start without content of their own, and their names are built from the
        // object's name, so objects with different names on one page do not share them.
        w.hiddenInput(name + u"_action", u"none");
        w.hiddenInput(name + u"_context", u"");
        w.endForm();
    }

    // The object is created after the classes it is made of and before the columns that are added
    // to it.
    templateArgs_.init(-1, -1, nullptr, 0);
    expandSection(block, u"ControlCreation");

    // The locale's pictures as the HTML page gives them.
    const RFHTMLLocalePictures pictures = rfHtmlLocalePictures();
    // The escaped pictures are kept in variables because the template arguments only point at
    // them.
    const std::u16string shortDate = scriptString(pictures.shortDate);
    const std::u16string longDate = scriptString(pictures.longDate);
    const std::u16string time = scriptString(pictures.time);
    templateArgs_.init(-1, -1, nullptr, 0);
    // The argument names carry no meaning here: action, body and display are simply the three
    // places that hold the short date, the long date and the time.
    templateArgs_.action = shortDate.c_str();
    templateArgs_.body = longDate.c_str();
    templateArgs_.display = time.c_str();
    expandSection(block, u"IntlDateFormats");

    const std::u16string positive = scriptString(pictures.currency);
    const std::u16string negative = scriptString(pictures.negativeCurrency);
    const std::u16string decimal = scriptString(pictures.decimal);
    const std::u16string thousand = scriptString(pictures.thousand);
    templateArgs_.init(-1, -1, nullptr, 0);
    templateArgs_.action = positive.c_str();
    templateArgs_.body = negative.c_str();
    templateArgs_.display = decimal.c_str();
    templateArgs_.edit = thousand.c_str();
    expandSection(block, u"IntlNumberFormats");

    // Column definitions are needed only where the page takes input; other pages still get the
    // object and its rows.
    if (web.inputForm)
        for (int32_t c = 1; c < columns; ++c)
            writeColumnCreation(block, c);

    w.beginScript(kScriptType, u"", args_->objectName() + u"_pagescript");
    w.endScript(block, u"", false);
}

void RFXHTMLRenderer::writeRowScript()
{
    if (!scripted())
        return;
    RFWebGenArgs& web = args_->web();
    RFTableRecord* table = report_->table;
    std::u16string block(kBodyStart);
    // The row statements collected so far open the block, so the rows exist before the state and
    // the completion that follow them.
    block += scriptText_;

    std::u16string sort;
    if (table && table->sort) {
        for (int16_t i = 0; i < table->sort->count; ++i) {
            const RFSortKey& key = table->sort->keys[i];
            // A sort key without source text cannot be named to the client and is skipped; the
            // separator depends on the text so far, so no stray comma is left.
            if (!key.cell || !key.cell->source)
                continue;
            if (!sort.empty())
                sort += u", ";
            sort += key.cell->source;
            // Sorting by name upwards and amount downwards gives "name A, amount D".
            sort += key.descending ? u" D" : u" A";
        }
    }
    const std::u16string sortText = scriptString(sort);
    const std::u16string highlight = rfCssColorText(GetSysColor(COLOR_HIGHLIGHT), false);
    templateArgs_.init(-1, -1, nullptr, 0);
    // The order is fixed by the section: rows, deleted, filtered and modified counts, then the row
    // step.
    templateArgs_.numbers[0] = rfRowCount(report_);
    templateArgs_.numbers[1] = tblDeletedCount(table);
    templateArgs_.numbers[2] = tblFilteredCount(table);
    templateArgs_.numbers[3] = rfCtlModifiedCount(report_);
    templateArgs_.numbers[4] = rowStep_;
    templateArgs_.action = sortText.c_str();
    templateArgs_.body = u"true";
    templateArgs_.flags[0] = web.fourGLWeb;
    templateArgs_.display = pagingMode();
    templateArgs_.flags[1] = web.rowFocusIndicator;
    templateArgs_.string = highlight.c_str();
    expandSection(block, u"ControlState");

    templateArgs_.init(-1, -1, nullptr, 0);
    templateArgs_.numbers[0] = report_->processing;
    templateArgs_.numbers[1] = web.xmlWeb ? 2 : 1;
    templateArgs_.flags[0] = (report_->stateA & RF_A_PRINT_PREVIEW) != 0;
    expandSection(block, u"ControlInfo");

    std::u16string context;
    writeContext(context);
    // The second of two escapes: a name such as O'Neil is O~'Neil inside the context, and the
    // whole context is then escaped as one script string. Reading it back undoes them in the
    // opposite order.
    const std::u16string escaped = scriptString(context);
    templateArgs_.init(-1, -1, nullptr, 0);
    templateArgs_.action = escaped.c_str();
    expandSection(block, u"AssignContext");

    templateArgs_.init(-1, -1, nullptr, 0);
    if (!web.fourGLWeb)
        expandSection(block, u"FormFieldAssign");
    // Set after the form section was expanded but without a new init, as that section needs no
    // numbers set for it. Both rows are raised to 0 when there are none.
    templateArgs_.numbers[0] = std::max(firstRow_, 0);
    templateArgs_.numbers[1] = std::max(endRow_, 0);
    // Completion comes last, after the rows, the state and the context have been assigned.
    expandSection(block, u"ControlCompletion");

    RFXHTML10& w = writer();
    w.beginScript(kScriptType, u"", args_->objectName() + u"_rowscript");
    w.endScript(block, u"", false);
}
