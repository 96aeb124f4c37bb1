// The client script of an HTML form page; see the header.

#include "web/html/html_client_script.h"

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
#include "web/html/client_sections.h"
#include "web/html/client_template.h"
#include "web/html/expr_translator.h"
#include "web/html/html_escape.h"
#include "web/html/html_gen_args.h"
#include "web/html/html_locale_pictures.h"
#include "web/html/html_renderer.h"
#include "web/html/html_template_args.h"

namespace {

constexpr const char16_t* kLanguage = u"JavaScript";
constexpr const char16_t* kNull = u"null";
// The completion script goes into the late script blocks.
constexpr int32_t kLateScriptMode = 2;
constexpr int32_t kNewRowStatus = 2;
// Row status bits from this one upward mark a row the client creates.
constexpr uint16_t kFirstNewStatusBit = 0x80;
constexpr uint32_t kTransparentColor = 0x20000000;
constexpr int kBandArg = 1;

std::u16string number(int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string scriptString(std::u16string_view text)
{
    std::u16string out;
    rfScriptStringEscape(out, text);
    return out;
}

// A colour as "#RRGGBB" (red in the lowest byte of the value).
std::u16string colourText(uint32_t colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
        (colour >> 16) & 0xFF);
    return std::u16string(text, text + 7);
}

bool styleOption(const RFColumnRecord* column, int16_t id)
{
    const RFAttrRow* row = rfColumnStyleOption(id);
    return row && (column->style & row->mask) != 0;
}

// A constant format in quotes, escaped for the script string.
std::u16string constantFormat(const RFValueCell* format)
{
    if (!format || format->expression || !format->source || !*format->source)
        return kNull;
    return u"\"" + scriptString(format->source) + u"\"";
}

}  // namespace

void RFHTMLSectionValues::init(int32_t r, int32_t c, const std::u16string& name)
{
    *this = RFHTMLSectionValues{};
    row = r;
    column = c;
    if (!name.empty())
        controlName = name;
}

void RFHTMLClientScript::expandSection(
    std::u16string& out, const char16_t* section, const RFHTMLSectionValues& v)
{
    // Every section speaks to the page's client object, which only a web
    // report's page with client script has.
    const RFHTMLGenArgs& page = renderer_.args();
    if (!page.webReport || !page.generateJavaScript)
        return;
    RFHTMLTemplateArgs args(&renderer_.args());
    args.init(v.row, v.column, v.controlName.c_str(), v.index);
    args.action = v.action.empty() ? nullptr : v.action.c_str();
    args.body = v.body.empty() ? nullptr : v.body.c_str();
    args.display = v.display.empty() ? nullptr : v.display.c_str();
    args.edit = v.edit.empty() ? nullptr : v.edit.c_str();
    args.string = v.string.empty() ? nullptr : v.string.c_str();
    args.autoSelect = v.autoSelect;
    for (int i = 0; i < RFHTMLSectionValues::kNumbers; ++i)
        args.numbers[i] = v.numbers[static_cast<size_t>(i)];
    for (int i = 0; i < RFHTMLSectionValues::kFlags; ++i)
        args.flags[i] = v.flags[static_cast<size_t>(i)];
    ShStrBuf buffer{};
    rfExpandClientSection(section, &buffer, &args);
    if (buffer.buffer)
        out.append(buffer.buffer, buffer.length);
    shStrBufFree(&buffer);
}

void RFHTMLClientScript::clearDefinitions()
{
    needed_.clear();
    defined_.clear();
    secret_.clear();
    layerForms_ = 0;
}

bool RFHTMLClientScript::definesOnClient(const RFObjectRecord* control) const
{
    return control && control->type == RF_GOB_COMPUTE && defined_.count(control) != 0;
}

bool RFHTMLClientScript::secret(int32_t column) const
{
    return column >= 0 && column < static_cast<int32_t>(secret_.size()) && secret_[column];
}

void RFHTMLClientScript::findSecretColumns()
{
    RFReportRecord* report = renderer_.reportRecord();
    RFTableRecord* table = report ? report->table : nullptr;
    const int32_t columns = table ? table->columnSlots : 0;
    secret_.assign(static_cast<size_t>(std::max(columns, 0)), false);
    for (int32_t c = 1; c < columns; ++c) {
        for (RFObjectRecord* control : rfClientColumnControls(report, c)) {
            const auto* record = rfGobRecordAs<RFColumnRecord>(control);
            if (rfColumnStyleBit(record->style) == RF_STYLE_EDIT &&
                styleOption(record, kColEditPassword))
                secret_[static_cast<size_t>(c)] = true;
        }
    }
}

void RFHTMLClientScript::includeFunctionSection(const char16_t* name, std::u16string& out)
{
    if (!name || !*name || !needed_.insert(name).second)
        return;
    RFHTMLGenArgs& args = renderer_.args();
    int32_t linked = RF_WEB_NO_FILE;
    switch (rfClientSectionFile(name)) {
    case RFClientScriptFile::Common:
        linked = args.linkCommonJS(false);
        break;
    case RFClientScriptFile::Date:
        linked = args.linkDateJS(false);
        break;
    case RFClientScriptFile::Number:
        linked = args.linkNumberJS(false);
        break;
    case RFClientScriptFile::String:
        linked = args.linkStringJS(false);
        break;
    case RFClientScriptFile::None:
        break;
    }
    if (linked != 0)
        expandSection(out, name, RFHTMLSectionValues{});
}

void RFHTMLClientScript::includeFunctionSections(
    const std::vector<std::u16string>& names, std::u16string& out)
{
    for (const std::u16string& name : names) {
        if (name.empty())
            break;
        includeFunctionSection(name.c_str(), out);
    }
}

std::u16string RFHTMLClientScript::writeExpressionFunction(std::u16string& out,
    const char16_t* controlName, const char16_t* kind, RFValueCell* cell, int32_t target)
{
    if (!cell || !cell->expression)
        return kNull;
    const char16_t* name = controlName && *controlName ? controlName : u"no_name";
    RFExprTranslator translator(renderer_.reportRecord(), renderer_.args().javaScript40);
    std::vector<std::u16string> sections;
    const char16_t* body = translator.translate(target, cell, u"result", &sections);
    if (!body) {
        out += u"// could not generate " + std::u16string(kind) + u" expression function for " +
            scriptString(name) + u"\r\n";
        translator.writeSourceComment(out, cell);
        out += u"\r\n";
        return kNull;
    }
    const std::u16string statements = body;
    includeFunctionSections(sections, out);
    // The report's names make the script name; other characters would not.
    std::u16string function =
        RFHTMLTemplateArgs::scriptName(renderer_.args().objectName.c_str()) + u"_";
    for (const char16_t* p = name; *p; ++p) {
        const char16_t c = vx::asciiLower(*p);
        function += (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ? *p : u'_';
    }
    function += u"_" + std::u16string(kind);
    RFHTMLSectionValues v;
    v.body = statements;
    v.string = function;
    expandSection(out, u"ExprFunction", v);
    return function;
}

void RFHTMLClientScript::writeColumnCreation(int32_t column, std::u16string& out)
{
    RFReportRecord* report = renderer_.reportRecord();
    RFColumnDef* def = rfTableColumn(report->table, column);
    if (!def || !def->name || !*def->name)
        return;
    const std::vector<RFObjectRecord*> controls = rfClientColumnControls(report, column);
    if (controls.empty())
        return;
    const RFClientParse parse = rfClientColumnParse(def->type);
    for (const char16_t* section : parse.sections)
        if (section)
            includeFunctionSection(section, out);
    const bool validation = renderer_.args().clientValidation;
    const std::u16string validate = validation
        ? writeExpressionFunction(
              out, def->name, u"validate", def->validation, RF_EXPR_TARGET_BOOLEAN)
        : std::u16string(kNull);
    const std::u16string message = validation
        ? writeExpressionFunction(
              out, def->name, u"validateMsg", def->validationMsg, RF_EXPR_TARGET_STRING)
        : std::u16string(kNull);
    RFHTMLSectionValues v;
    v.init(-1, column, u"");
    expandSection(out, u"ColumnCreation", v);
    const std::u16string initial =
        def->initial ? u"'" + scriptString(def->initial) + u"'" : std::u16string(kNull);
    out += u"'" + scriptString(def->name) + u"'," + parse.parse + u"," + parse.test + u"," +
        validate + u"," + message + u",null," + initial + u");\r\n";
    for (RFObjectRecord* control : controls)
        writeColumnDefinition(column, control, out);
    for (RFObjectRecord* compute : rfClientDependentComputes(report, column))
        writeComputeDefinition(column, compute, out);
}

void RFHTMLClientScript::writeColumnDefinition(
    int32_t column, RFObjectRecord* control, std::u16string& out)
{
    RFReportRecord* report = renderer_.reportRecord();
    RFColumnRecord* record = rfGobRecordAs<RFColumnRecord>(control);
    RFColumnDef* def = rfTableColumn(report->table, column);
    if (!def)
        return;
    RFHTMLGenArgs& args = renderer_.args();
    const uint32_t style = rfColumnStyleBit(record->style);
    if (defined_.insert(control).second) {
        std::u16string function = kNull;
        std::u16string display = kNull;
        std::u16string edit = kNull;
        if (args.clientFormatting) {
            const RFClientFormat format = rfClientColumnFormat(def->type);
            display = constantFormat(record->format);
            if (display == kNull && record->format && record->format->expression)
                display = writeExpressionFunction(
                    out, control->name, u"dispformat", record->format, RF_EXPR_TARGET_FORMAT);
            if (display == kNull && format.picture)
                display = format.picture;
            if (format.picture)
                edit = format.picture;
            if (!format.picture && rfIsGeneralFormat(display))
                display = kNull;
            if (display != kNull || edit != kNull) {
                includeFunctionSection(format.section, out);
                function = format.section;
            }
        }
        RFHTMLSectionValues v;
        v.init(-1, column, control->name ? control->name : u"");
        v.numbers[0] = record->rowInDetail;
        v.numbers[kBandArg] = renderer_.bandIdOf(control->band);
        v.string = function;
        v.display = display;
        v.edit = edit;
        if (style == RF_STYLE_EDIT) {
            v.flags[0] = styleOption(record, kColEditRequired);
            v.autoSelect = styleOption(record, kColEditAutoselect);
            v.flags[1] = styleOption(record, kColEditNilisnull);
            v.flags[2] = styleOption(record, kColEditFocusrectangle);
        } else if (style == RF_STYLE_EDITMASK) {
            v.flags[0] = styleOption(record, kColEditmaskRequired);
            v.autoSelect = true;
            v.flags[2] = styleOption(record, kColEditmaskFocusrectangle);
            v.flags[3] = styleOption(record, kColEditmaskDdcalendar);
        } else if (style == RF_STYLE_DDRF) {
            v.flags[0] = styleOption(record, kColDdrfRequired);
            v.flags[1] = styleOption(record, kColDdrfNilisnull);
        } else if (style == RF_STYLE_DDLB) {
            v.flags[0] = styleOption(record, kColDdlbRequired);
            v.flags[1] = styleOption(record, kColDdlbNilisnull);
        }
        expandSection(out, u"DefineColumnGob", v);

        const RFValueList* codes = style == RF_STYLE_EDIT && styleOption(record, kColEditCodetable)
            ? rfColumnCodeTable(report, column)
            : nullptr;
        if (codes) {
            includeFunctionSection(u"RF_ShowCodeTableDisplayValue", out);
            for (int16_t i = 0; i < codes->used; ++i) {
                const RFValueListEntry& entry = codes->entries[i];
                RFHTMLSectionValues c;
                c.init(-1, column, control->name ? control->name : u"");
                c.numbers[0] = i;
                c.display = scriptString(entry.display ? entry.display : u"");
                c.edit = scriptString(entry.data ? entry.data : u"");
                expandSection(out, u"ColumnClassDisplayAndDataValues", c);
            }
            RFHTMLSectionValues f;
            f.init(-1, column, control->name ? control->name : u"");
            f.display =
                styleOption(record, kColEditValidatecode) ? u"RF_IsValidDisplayOrDataValue" : kNull;
            expandSection(out, u"CodeTableFunctions", f);
        }
    }
    RFHTMLSectionValues d;
    d.init(-1, column, control->name ? control->name : u"");
    expandSection(out, u"DependentColumn", d);
}

void RFHTMLClientScript::writeComputeDefinition(
    int32_t column, RFObjectRecord* control, std::u16string& out)
{
    RFHTMLGenArgs& args = renderer_.args();
    if (!args.clientComputedFields)
        return;
    RFComputeRecord* record = rfGobRecordAs<RFComputeRecord>(control);
    const std::u16string name = control->name ? control->name : u"";
    if (!defined_.count(control)) {
        RFValueCell* expression = record->expression;
        const char16_t* section = nullptr;
        const char16_t* picture = nullptr;
        int32_t target = RF_EXPR_TARGET_BOOLEAN;
        bool general = true;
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
            section = u"RF_FormatDate";
            picture = rfClientColumnFormat(RF_TYPE_DATE).picture;
            target = RF_EXPR_TARGET_DATETIME;
            general = false;
            break;
        case RFK_CELL_TIME:
            section = u"RF_FormatDate";
            picture = rfClientColumnFormat(RF_TYPE_TIME).picture;
            target = RF_EXPR_TARGET_DATETIME;
            general = false;
            break;
        case RFK_CELL_DATETIME:
            section = u"RF_FormatDate";
            picture = rfClientColumnFormat(RF_TYPE_DATETIME).picture;
            target = RF_EXPR_TARGET_DATETIME;
            general = false;
            break;
        default:
            break;
        }
        const std::u16string function =
            writeExpressionFunction(out, control->name, u"compute", expression, target);
        if (function == kNull)
            return;
        std::u16string display = kNull;
        std::u16string formatFunction = kNull;
        if (args.clientFormatting && section) {
            display = constantFormat(record->format);
            if (display == kNull && record->format && record->format->expression)
                display = writeExpressionFunction(
                    out, control->name, u"dispformat", record->format, RF_EXPR_TARGET_FORMAT);
            if (display == kNull && picture)
                display = picture;
            if (general && rfIsGeneralFormat(display))
                display = kNull;
            if (display != kNull) {
                includeFunctionSection(section, out);
                formatFunction = section;
            }
        }
        RFHTMLSectionValues v;
        v.init(-1, column, name);
        v.numbers[kBandArg] = renderer_.bandIdOf(control->band);
        v.body = function;
        v.string = formatFunction;
        v.display = display;
        expandSection(out, u"DefineComputeGob", v);
        defined_.insert(control);
    }
    RFHTMLSectionValues d;
    d.init(-1, column, name);
    expandSection(out, u"DependentCompute", d);
}

void RFHTMLClientScript::writePageScript()
{
    RFHTMLGenArgs& args = renderer_.args();
    RFReportRecord* report = renderer_.reportRecord();
    RFTableRecord* table = report->table;
    RFHTML32& w = renderer_.writer();
    const int32_t columns = table ? table->columnSlots : 0;
    findSecretColumns();

    std::u16string context;
    renderer_.writeContext(context);
    RFHTMLSectionValues assign;
    assign.action = scriptString(context);

    RFHTMLSectionValues state;
    state.numbers[0] = rfRowCount(report);
    state.numbers[1] = tblDeletedCount(table);
    state.numbers[2] = tblFilteredCount(table);
    state.numbers[3] = rfCtlModifiedCount(report);
    state.numbers[4] = report->rowsPerDetail > 0 ? report->rowsPerDetail : 1;
    state.body = args.html40 ? u"true" : u"false";
    state.flags[0] = args.fourGLWeb;
    state.flags[1] = args.rowFocusIndicator;
    state.string = colourText(GetSysColor(COLOR_HIGHLIGHT));
    std::u16string sort;
    if (table && table->sort) {
        for (int16_t i = 0; i < table->sort->count; ++i) {
            const RFSortKey& key = table->sort->keys[i];
            if (!key.cell || !key.cell->source)
                continue;
            if (!sort.empty())
                sort += u", ";
            sort += key.cell->source;
            sort += key.descending ? u" D" : u" A";
        }
    }
    state.action = scriptString(sort);

    if (args.pageCallbackRendering) {
        state.display = u"RF_PAGING_CALLBACK";
        std::u16string text;
        expandSection(text, u"ControlState", state);
        expandSection(text, u"AssignContext", assign);
        w.scriptStart(kLanguage, nullptr);
        w.rawText(text);
        w.scriptEnd();
        for (int32_t c = 1; args.inputForm && c < columns; ++c) {
            const uint8_t type = table->columns[c].type;
            if (type >= RF_TYPE_DATETIME && type <= RF_TYPE_TIMESTAMP && table->columns[c].name &&
                !rfClientColumnControls(report, c).empty())
                needed_.insert(u"DatetimeManagement");
        }
        return;
    }

    std::u16string runtime;
    if (args.linkCommonJS(false) != 0) {
        expandSection(runtime, u"CommonClassHeader", RFHTMLSectionValues{});
        expandSection(runtime, u"CommonClass", RFHTMLSectionValues{});
    }
    needed_.insert(u"CommonClass");
    // Rows of date columns are made of the date classes.
    for (int32_t c = 1; c < columns; ++c) {
        const uint8_t type = table->columns[c].type;
        if (type >= RF_TYPE_DATETIME && type <= RF_TYPE_TIME)
            includeFunctionSection(u"DatetimeManagement", runtime);
    }
    if (!runtime.empty()) {
        w.scriptStart(kLanguage, nullptr);
        w.rawText(runtime);
        w.scriptEnd();
    }
    if (!args.fourGLWeb)
        renderer_.writeSubmitForm();

    std::u16string text;
    expandSection(text, u"ControlCreation", RFHTMLSectionValues{});
    state.display = u"RF_PAGING_POSTBACK";
    expandSection(text, u"ControlState", state);
    RFHTMLSectionValues info;
    info.numbers[0] = report->processing;
    info.numbers[1] = 0;
    info.flags[0] = (report->stateA & RF_A_PRINT_PREVIEW) != 0;
    expandSection(text, u"ControlInfo", info);
    const bool queryMode = (report->stateA & RF_A_QUERYMODE) != 0;
    if (!queryMode && args.shareDataRendering && args.shareDataRenderingAsSlave)
        expandSection(text, u"ShareData", RFHTMLSectionValues{});
    if (args.queryModeRendering && queryMode) {
        expandSection(text, u"QueryModeOn", RFHTMLSectionValues{});
        if (report->stateB & RF_B_QUERYSORT)
            expandSection(text, u"QuerySortOn", RFHTMLSectionValues{});
    }
    expandSection(text, u"AssignContext", assign);
    const RFHTMLLocalePictures pictures = rfHtmlLocalePictures();
    RFHTMLSectionValues dates;
    dates.action = scriptString(pictures.shortDate);
    dates.body = scriptString(pictures.longDate);
    dates.display = scriptString(pictures.time);
    expandSection(text, u"IntlDateFormats", dates);
    RFHTMLSectionValues numbers;
    numbers.action = scriptString(pictures.currency);
    numbers.body = scriptString(pictures.negativeCurrency);
    numbers.display = scriptString(pictures.decimal);
    numbers.edit = scriptString(pictures.thousand);
    expandSection(text, u"IntlNumberFormats", numbers);
    w.scriptStart(kLanguage, nullptr);
    w.rawText(text);
    w.scriptEnd();

    if (args.inputForm) {
        std::u16string definitions;
        for (int32_t c = 1; c < columns; ++c)
            writeColumnCreation(c, definitions);
        if (!definitions.empty()) {
            w.scriptStart(kLanguage, nullptr);
            w.rawText(definitions);
            w.scriptEnd();
        }
    }
}

void RFHTMLClientScript::writeCompletionScript()
{
    RFHTMLGenArgs& args = renderer_.args();
    RFHTML32& w = renderer_.writer();
    const int32_t previous = w.setScriptMode(kLateScriptMode);
    std::u16string text;
    if (!args.fourGLWeb)
        expandSection(text, u"FormFieldAssign", RFHTMLSectionValues{});
    RFHTMLSectionValues v;
    v.numbers[0] = std::max(renderer_.firstRow(), 0);
    v.numbers[1] = std::max(renderer_.endRow(), 0);
    expandSection(text, u"ControlCompletion", v);
    w.scriptStart(kLanguage, nullptr);
    w.rawText(text);
    w.scriptEnd();
    w.setScriptMode(previous);
}

void RFHTMLClientScript::writeRowData(int32_t row, std::u16string& out)
{
    RFReportRecord* report = renderer_.reportRecord();
    RFTableRecord* table = report->table;
    RFRowRecord* record = table && table->primary ? table->primary->Row(row) : nullptr;
    if (!record)
        return;
    RFHTMLSectionValues v;
    v.init(row, -1, u"");
    expandSection(out, u"RowCreation", v);
    std::u16string key;
    renderer_.writeRowKey(key, RF_BUFFER_PRIMARY, row + 1);
    const uint16_t status = record->trailer ? record->trailer->status : 0;
    out += u"\"" + scriptString(key) + u"\"," +
        number(status >= kFirstNewStatusBit ? kNewRowStatus : 0);
    const RFHTMLGenArgs& args = renderer_.args();
    const bool queryMode = args.queryModeRendering && (report->stateA & RF_A_QUERYMODE);
    for (int32_t c = 1; c < table->columnSlots; ++c) {
        out += u",";
        if (secret(c)) {
            out += kNull;
        } else if (queryMode) {
            // In query mode the page shows the criteria of the next row.
            RFRowRecord* next = table->primary->Row(row + 1);
            const void* value = next ? next->item(c) : nullptr;
            if (next && value && table->columns[c].type == RF_TYPE_CHAR)
                out += u"\"" + scriptString(static_cast<const WCHAR*>(value)) + u"\"";
            else
                out += kNull;
        } else {
            renderer_.writeScriptValue(out, row + 1, c);
        }
    }
    out += u");\r\n";
}

void RFHTMLClientScript::writeRowInfo(int32_t row, bool withKey, std::u16string& out)
{
    RFReportRecord* report = renderer_.reportRecord();
    RFTableRecord* table = report->table;
    RFRowRecord* record = table && table->primary ? table->primary->Row(row) : nullptr;
    if (!record)
        return;
    RFHTMLSectionValues v;
    v.init(row, -1, u"");
    if (withKey) {
        expandSection(out, u"RowInfoCreationWithKey", v);
    } else {
        expandSection(out, u"RowInfoCreation", v);
        std::u16string key;
        renderer_.writeRowKey(key, RF_BUFFER_PRIMARY, row + 1);
        out += u"\"" + scriptString(key) + u"\"";
    }
    out += u"," + number(record->trailer ? record->trailer->rowId : 0);
    const RFLayoutEntry* entry = rfLayoutEntryOf(report, row);
    if (entry && (entry->flag & RF_LAYOUT_SELECTED)) {
        RFBandRecord* detail = report->detail;
        const uint32_t colour = detail && detail->color
            ? static_cast<uint32_t>(rfCellLong(report, detail->color, row))
            : kTransparentColor;
        const bool none = !detail || detail->height == 0 || (colour & kTransparentColor);
        out += u",\"" + (none ? std::u16string(u"transparent") : colourText(colour)) + u"\",1";
    }
    out += u");\r\n";
}

void RFHTMLClientScript::writeLayerFormScript()
{
    RFHTMLSectionValues v;
    v.numbers[4] = layerForms_++;
    std::u16string text;
    expandSection(text, u"NSLayerFormCtrl", v);
    RFHTML32& w = renderer_.writer();
    w.scriptStart(kLanguage, nullptr);
    w.rawText(text);
    w.scriptEnd();
}

void RFHTMLClientScript::finishPage(std::u16string& trailing)
{
    const RFHTMLGenArgs& args = renderer_.args();
    if (args.webReport && renderer_.calendarWritten() && args.html40 && args.inputForm &&
        args.generateJavaScript && sectionNeeded(u"DatetimeManagement"))
        renderer_.writer().calendarFrame(trailing, args.objectName.c_str());
}
