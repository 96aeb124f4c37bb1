// XML documents through the XML service library.

#include "engine/import/import_data_xml.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/messages.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/expr/cell_eval.h"
#include "engine/model/blocks/list_blocks.h"
#include "peers/xmlparser/xml_service.h"
#include "platform/base/wide_string.h"
#include "platform/window/clipboard.h"
#include "runtime/com/interface_list.h"
#include "runtime/com/sh_string.h"
#include "runtime/loaders/xml_parser_lib.h"

namespace {

// Imports rows from an XML document that is parsed in full while the import is opened, and then
// handed out row by row from a content handler. Opening creates the service, an optional trace and
// the parser, then sets up the handler in one of two ways: with a named template, whose mappings
// tie XML names to report columns, or by default, where items are taken in order. The handler has
// to exist before the document is parsed, since the parse is what fills it. Afterwards the reading
// methods only move through that handler's rows and items, and which column an item goes to
// depends on the mode chosen at opening.
constexpr uint32_t kMsgService = 1100;
constexpr uint32_t kMsgImportError = 1101;
constexpr uint32_t kMsgParsingError = 1102;
constexpr uint32_t kMsgWhere = 1103;
constexpr uint32_t kMsgDocument = 1104;
constexpr uint32_t kMsgTemplate = 1107;
constexpr uint32_t kMsgTemplateParse = 1108;
constexpr uint32_t kMsgSourceHandler = 1111;
constexpr uint32_t kMsgImportHandler = 1112;
constexpr uint32_t kMsgDefaultHandler = 1113;
constexpr uint32_t kMsgColumn = 1119;
constexpr uint32_t kMsgRowSize = 1127;
constexpr uint32_t kMsgMapping = 1128;
constexpr uint32_t kMsgNoColumn = 1129;

// MapNames drops a mapping whose own name is this one, whatever column it asks for.
constexpr std::u16string_view kBand = u"__vxband";

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
template <typename T>
void release(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// The digits and the minus sign are ASCII, so each char widens to the same character.
std::u16string number(int32_t n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// A null text counts as empty; a longer one is cut to its first `most` characters.
std::u16string shortened(const WCHAR* text, size_t most)
{
    return std::u16string(text ? text : u"").substr(0, most);
}

}  // namespace

RFImportDataXML::~RFImportDataXML() { Close(); }

// True unless the environment variable reads as exactly 1: unset, "0" and "yes" all leave numbers
// plain, since atoi gives 0 for text without digits.
bool RFImportDataXML::PlainNumbers() const
{
    const char* regional = std::getenv("VX_XML_IMPORT_REGIONAL");
    return !(regional && std::atoi(regional) == 1);
}

// Does nothing without a trace, so callers need not test for one.
void RFImportDataXML::Trace(const std::u16string& line)
{
    if (!trace_)
        return;
    trace_->WriteText(line.c_str());
    trace_->EndLine();
}

// Writes the error to the trace, shows it, and returns `code` so that a caller can fail in one
// statement. It releases nothing: what was opened stays until Close. With `withParseError` the
// parser's reason and position are added, so it must be called before another parse or Close.
int32_t RFImportDataXML::Fail(uint32_t message, int32_t code, bool withParseError)
{
    std::u16string text = rfMessage(message);
    if (withParseError && parser_) {
        int32_t kind = 0, line = 0, position = 0;
        const WCHAR* reason = nullptr;
        const WCHAR* where = nullptr;
        parser_->LastError(&kind, &reason, &where, &line, &position);
        text += u"\n\n";
        text += reason ? reason : u"";
        text += u"\n";
        text += where ? where : u"";
        text += u", ";
        text += rfMessage(kMsgWhere, line, position);
    }
    const std::u16string caption = rfMessage(withParseError ? kMsgParsingError : kMsgImportError);
    Trace(caption);
    Trace(text);
    ShowError(text, caption);
    return code;
}

// A failure may return with some objects already created; the members keep them, and Close
// releases them.
int32_t RFImportDataXML::Open()
{
    if (lastLine_ < firstLine_)
        return RF_IMPORT_BAD_ARGUMENTS;
    if (xmlParserLibCreate(&service_) != S_OK)
        return RF_IMPORT_XML_SERVICE;
    const WCHAR* traceFile = report_ ? report_->xmlImportTraceFile : nullptr;
    // A report from a page writes no trace file: its names are not trusted.
    if (report_ && report_->xmlImportTrace && report_->trusted && traceFile && *traceFile) {
        service_->CreateXMLTrace(&trace_);
        // A trace file that cannot be opened does not stop the import: the trace is dropped and
        // the later calls get a null one.
        if (trace_ && trace_->Open(traceFile) != S_OK)
            release(trace_);
    }
    Trace(u"CREATING SAX PARSER.");
    service_->CreateXMLSAXParser(&parser_);
    if (!parser_)
        return Fail(kMsgService, RF_IMPORT_XML_SERVICE);
    parser_->SetTrace(trace_);

    CRF_ImportDataXMLTemplateList* list = report_ ? rfImportList(report_) : nullptr;
    const WCHAR* name = list && list->UseTemplateValue()
        ? rfCellEvalString(report_, list->UseTemplateValue())
        : nullptr;
    int32_t result;
    // Only a missing or empty name selects the default import. A name that matches no template, or
    // a template without text, is an error.
    if (name && *name) {
        Trace(u"USING XML IMPORT TEMPLATE: " + std::u16string(name));
        IShString* key = nullptr;
        CRF_ImportDataXMLTemplate* found = nullptr;
        if (list->FirstTemplate() && shStringCreate(name, &key) == S_OK) {
            found = list->FirstTemplate()->FindByName(key);
            key->Release();
        }
        IShString* xml = found ? found->get_XML() : nullptr;
        const WCHAR* document = nullptr;
        if (xml)
            xml->GetText(&document);
        if (!document || !*document)
            return Fail(kMsgTemplate, RF_IMPORT_XML_TEMPLATE);
        // From here on NextColumn and SkipToStartColumn follow the items' own columns, not the
        // base class's counting.
        templateMode_ = true;
        result = OpenTemplate(document);
    } else {
        result = OpenDefault();
    }
    if (result != 0)
        return result;

    HRESULT parsed;
    if (sourceKind_ == RF_IMPORT_SOURCE_CLIPBOARD) {
        const std::optional<std::u16string> clip = vx::window::clipboardText();
        if (!clip)
            return RF_IMPORT_CANNOT_READ;
        parsed = parser_->ParseText(clip->c_str());
    } else if (sourceKind_ == RF_IMPORT_SOURCE_TEXT && source_) {
        parsed = parser_->ParseText(source_);
    } else if (sourceKind_ == RF_IMPORT_SOURCE_FILE && source_) {
        parsed = parser_->ParseFile(source_);
    } else {
        return Fail(kMsgColumn, RF_IMPORT_BAD_ARGUMENTS);
    }
    // Any result but S_OK is a failure, S_FALSE included.
    if (parsed != S_OK)
        return Fail(kMsgDocument, RF_IMPORT_XML_SERVICE, true);
    return SkipToStartLine();
}

// Uses the parser for the template first: a source handler is given the empty list `mapping_`, and
// the template's parse runs with it. Only then is the import handler created, ready for the
// document's parse in Open.
int32_t RFImportDataXML::OpenTemplate(const WCHAR* document)
{
    IXmlContentHandler* source = nullptr;
    if (parser_->CreateContentHandler(XML_HANDLER_TEMPLATE_SOURCE, &source) != S_OK || !source)
        return Fail(kMsgSourceHandler, RF_IMPORT_XML_SERVICE);
    source->SetTrace(trace_);
    // Every importable column is an input column.
    firstColumn_ = 1;
    lastColumn_ = importable_;
    HRESULT made = shCreateInterfaceList(&mapping_);
    if (made == S_OK)
        made = source->SetNameMappings(mapping_);
    if (made != S_OK) {
        source->Release();
        return Fail(kMsgMapping, RF_IMPORT_XML_TEMPLATE);
    }
    const HRESULT parsed = parser_->ParseText(document);
    source->Release();
    if (parsed != S_OK)
        return Fail(kMsgTemplateParse, RF_IMPORT_XML_TEMPLATE, true);
    if (importable_ < firstReportColumn_)
        return Fail(kMsgColumn, RF_IMPORT_BAD_ARGUMENTS);
    if (parser_->CreateContentHandler(XML_HANDLER_TEMPLATE_IMPORT, &handler_) != S_OK || !handler_)
        return Fail(kMsgImportHandler, RF_IMPORT_XML_SERVICE);
    handler_->SetTrace(trace_);
    // The mappings are settled before the handler is set up, because the row size is the number
    // kept, and the list it receives must no longer hold the dropped ones.
    const int32_t kept = MapNames();
    if (kept == 0)
        return Fail(kMsgNoColumn, RF_IMPORT_XML_TEMPLATE);
    if (handler_->SetRowSize(kept) != S_OK)
        return Fail(kMsgRowSize, RF_IMPORT_XML_SERVICE);
    handler_->SetNameMappings(mapping_);
    return 0;
}

// Gives each usable mapping its report column, removes the others from the list, and returns how
// many stay. A mapping stays when its column name matches an importable column, ignoring case,
// that no earlier mapping took and that is not before `firstReportColumn_`.
int32_t RFImportDataXML::MapNames()
{
    Trace(u"XML NAMES MAPPING TO REPORTFLOW IMPORT COLUMNS: ");
    RFTableRecord* table = report_->table;
    // Indexed by column number. Columns count from 1, so slot 0 stays unused: with 5 slots,
    // columns 1 to 4 are searched.
    std::vector<bool> mapped(static_cast<size_t>(table->columnSlots), false);
    // Removal waits until the enumeration is over, so the list does not change under its
    // enumerator. Each entry here keeps the reference that Next gave, released after Remove.
    std::vector<IUnknown*> dropped;
    int32_t kept = 0;
    IEnumUnknown* items = nullptr;
    if (mapping_->Enumerate(&items) != S_OK)
        return 0;
    IUnknown* item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK) {
        IXmlNameMapping* entry = nullptr;
        if (item->QueryInterface(IID_IXmlNameMapping, reinterpret_cast<void**>(&entry)) != S_OK) {
            dropped.push_back(item);
            continue;
        }
        const bool attribute = entry->Kind() == XML_MAP_ATTRIBUTE;
        const std::u16string element = shortened(entry->ElementName(), 256);
        // For an attribute the reserved name is tested against the attribute, not against the
        // element that carries it.
        const std::u16string own = attribute ? shortened(entry->AttributeName(), 128) : element;
        Trace(attribute ? u"ATTRIBUTE: " + element + u" NAME: '" + own + u"'"
                        : u"ELEMENT: " + element);
        // 0 means that the mapping is dropped.
        int32_t column = 0;
        if (own == kBand) {
            Trace(u">>> RESERVED TEMPLATE NAME - ITEM WILL BE IGNORED");
        } else {
            const WCHAR* wanted = entry->ColumnName();
            int32_t match = 0;
            for (int32_t n = 1; n < table->columnSlots && !match; ++n) {
                const RFColumnDef& def = table->columns[n];
                if (rfImportableColumn(def) && def.name && wanted &&
                    crt::_wcsicmp(def.name, wanted) == 0)
                    match = n;
            }
            const std::u16string text = wanted ? wanted : u"";
            if (!match) {
                Trace(u">>> NOT A REPORTFLOW COLUMN: '" + text + u"' - ITEM WILL BE IGNORED");
            } else if (mapped[static_cast<size_t>(match)]) {
                Trace(u">>> DUPLICATE REPORTFLOW COLUMN REFERENCE: " + number(match) +
                    u", NAME: '" + text + u"' - ITEM WILL BE IGNORED");
            } else {
                // Marked even when the column lies before the first report column, so a second
                // mapping to it is traced as a duplicate.
                mapped[static_cast<size_t>(match)] = true;
                if (match >= firstReportColumn_)
                    column = match;
            }
        }
        if (column) {
            entry->SetReportColumn(column);
            ++kept;
            Trace(u"REPORTFLOW COLUMN: " + number(column) + u", NAME: '" +
                std::u16string(table->columns[column].name) + u"'");
            item->Release();
        } else {
            dropped.push_back(item);
        }
        entry->Release();
    }
    items->Release();
    for (IUnknown* d : dropped) {
        mapping_->Remove(d);
        d->Release();
    }
    return kept;
}

int32_t RFImportDataXML::OpenDefault()
{
    Trace(u"NO XML IMPORT TEMPLATE SET - STARTING XML DEFAULT IMPORT.");
    if (lastColumn_ < 1 || lastColumn_ < firstColumn_ || importable_ < firstReportColumn_)
        return Fail(kMsgColumn, RF_IMPORT_BAD_ARGUMENTS);
    if (parser_->CreateContentHandler(XML_HANDLER_DEFAULT_IMPORT, &handler_) != S_OK || !handler_)
        return Fail(kMsgDefaultHandler, RF_IMPORT_XML_SERVICE);
    handler_->SetTrace(trace_);
    // The items before the first input column are read too, so a row holds
    // them besides one per importable column.
    const int32_t rowSize = importable_ + firstColumn_ - 1;
    // With 5 importable columns and a first input column of 3, the row size is 5 + 3 - 1 = 7: two
    // items passed over and five imported.
    Trace(u"REPORTFLOW ROWSIZE USED FOR IMPORT: " + number(rowSize));
    if (handler_->SetRowSize(rowSize) != S_OK)
        return Fail(kMsgRowSize, RF_IMPORT_XML_SERVICE);
    return 0;
}

// May be called again, as the destructor does after an explicit Close. Without a handler, NextLine
// then reports no more rows and NextField the end of the line.
void RFImportDataXML::Close()
{
    release(mapping_);
    release(handler_);
    release(parser_);
    release(trace_);
    release(service_);
}

int32_t RFImportDataXML::NextLine()
{
    return handler_ && handler_->NextRow() == S_OK ? 0 : RF_IMPORT_NOTHING;
}

// A null `text` passes over the item. An item without text gives an empty field and still counts
// as read; only a failing CurrentItem ends the line.
int32_t RFImportDataXML::NextField(std::u16string* text)
{
    if (text)
        text->clear();
    const WCHAR* item = nullptr;
    if (!handler_ || handler_->CurrentItem(nullptr, &item, nullptr) != S_OK)
        return RF_IMPORT_END_OF_LINE;
    if (text && item)
        text->assign(item);
    // Comes after the copy, since `item` points to text owned elsewhere that need not outlast the
    // move.
    handler_->Advance();
    return 0;
}

// In template mode this only looks at the current item; NextField is what moves on, so calling
// this twice gives the same column. When no item is left, the column is 0 together with
// RF_IMPORT_NEW_ROW.
int32_t RFImportDataXML::NextColumn(int32_t* column)
{
    if (!templateMode_)
        return RFImportData::NextColumn(column);
    int32_t itemColumn = 0, newRow = 0;
    if (!handler_ || handler_->CurrentItem(&itemColumn, nullptr, &newRow) != S_OK) {
        *column = 0;
        return RF_IMPORT_NEW_ROW;
    }
    *column = itemColumn;
    return newRow ? RF_IMPORT_NEW_ROW : 0;
}

// Template items name their own report columns, so there are no leading ones to skip.
int32_t RFImportDataXML::SkipToStartColumn()
{
    return templateMode_ ? 0 : RFImportData::SkipToStartColumn();
}

// The handler needs one NextLine to reach its first row, so a start line of 3 takes three calls:
// one here and two in the loop. A document with fewer rows gives RF_IMPORT_NOTHING.
int32_t RFImportDataXML::SkipToStartLine()
{
    if (NextLine() != 0)
        return RF_IMPORT_NOTHING;
    for (int32_t n = 1; n < firstLine_; ++n) {
        NextField(nullptr);
        if (NextLine() != 0)
            return RF_IMPORT_NOTHING;
    }
    return 0;
}
