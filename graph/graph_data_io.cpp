/*
 * Moves graph data in and out as records of series, category and value. Import picks an importer
 * from the request's flags, then turns each line into a point of the series with that name, until
 * a record fails, an end mark appears or the lines run out. Export gets a writer from the
 * installed factory, declares three columns, streams the points and tells the writer at the end
 * whether all went well. bgrSetDataWriterFactory has to be called before an export can succeed.
 */
#include "graph/graph_data_io.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/base/wait_cursor.h"
#include "engine/import/import_data_dbf.h"
#include "engine/import/import_data_txt.h"
#include "engine/import/import_data_xml.h"
#include "graph/axis.h"
#include "graph/category_table.h"
#include "graph/data_points.h"
#include "graph/data_writer.h"
#include "graph/graph.h"
#include "graph/graph_interface.h"
#include "graph/graph_module.h"
#include "graph/graph_types.h"
#include "graph/series.h"
#include "platform/base/ascii_case.h"
#include "platform/resources/load_string.h"

namespace {

// Null until bgrSetDataWriterFactory installs one; bgrExportData returns kBgrExportFailed without
// it.
BGRDataWriterFactory g_writerFactory = nullptr;

constexpr WCHAR kEndOfFile = 26;  // Ctrl-Z ends the records
constexpr int16_t kFieldsPerRecord = 3;
constexpr int32_t kTextWidth = 255;
// The save-as types whose writers write text, and the clipboard's.
constexpr int32_t kTextType = 2;
constexpr int32_t kCsvType = 3;
constexpr int32_t kDifType = 7;
constexpr int32_t kSqlType = 10;
constexpr int32_t kClipboardType = 15;
constexpr int32_t kHeaderOption = 0x8000;
constexpr int32_t kWriterHeader = 1;
constexpr int32_t kWriterText = 8;
constexpr UINT kCaptionString = 1500;
constexpr UINT kFilterString = 1501;
constexpr int32_t kStringUnits = 1024;
constexpr int32_t kNameUnits = 260;
constexpr int32_t kMaxValueText = 255;

struct ByExtension {
    const char16_t* extension;
    uint16_t flags;
};
constexpr ByExtension kExtensions[] = {
    {u".txt", RF_IMPORT_TAB | RF_IMPORT_FILE},
    {u".dbf", RF_IMPORT_DBF | RF_IMPORT_FILE},
    {u".xml", RF_IMPORT_XML | RF_IMPORT_FILE},
    {u".csv", RF_IMPORT_CSV | RF_IMPORT_FILE},
};

// The importer of the request's flags (rewriting "by extension" flags to
// the format found): null with the result in `error`.
std::unique_ptr<RFImportData> chooseImporter(BGRGraph* graph, RFImportArgs* request, int32_t* error)
{
    const uint16_t f = request->flags;
    const BGRPlace place = graph->place();
    auto text = [&] {
        return std::make_unique<RFImportDataTXT>(nullptr, place.context, place.subPool, *request);
    };
    // With several format bits set, the first match in the order tab, XML, dBASE, CSV decides. Tab
    // and CSV share the text importer, which receives the flags as part of the request.
    if (f & RF_IMPORT_TAB)
        return text();
    if (f & RF_IMPORT_XML)
        return std::make_unique<RFImportDataXML>(nullptr, place.context, place.subPool, *request);
    if (f & RF_IMPORT_DBF)
        return std::make_unique<RFImportDataDBF>(nullptr, place.context, place.subPool, *request);
    if (f & RF_IMPORT_CSV)
        return text();
    // These flags stand for text only when they are the whole value, hence the comparison for
    // equality instead of a bit test.
    if (f == RF_IMPORT_CLIPBOARD || f == RF_IMPORT_TEXT || f == RF_IMPORT_FILE)
        return text();
    if (f != RF_IMPORT_BY_EXTENSION) {
        *error = kBgrImportBadFlags;
        return nullptr;
    }
    const std::u16string name = request->source ? request->source : u"";
    // The extension runs from the last dot and includes it: "Sales.Q1.CSV" gives ".csv". A name
    // without a dot gives an empty string, which matches no table entry.
    const size_t dot = name.rfind(u'.');
    const std::u16string extension =
        dot == std::u16string::npos ? u"" : vx::asciiLowered(name.substr(dot));
    for (const ByExtension& e : kExtensions) {
        if (extension == e.extension) {
            // The rewritten flags stay in the caller's request. The recursion ends after one step,
            // because each table entry carries a format bit that the tests above catch.
            request->flags = e.flags;
            return chooseImporter(graph, request, error);
        }
    }
    *error = kBgrImportBadExtension;
    return nullptr;
}

// A value of the axis's data type from a field: null when it does not read.
BGRValue* valueOf(BGRGraph* graph, BGRAxis* axis, const std::u16string& field)
{
    BGRDatum datum{};
    datum.type = axis->dataType;
    // This points into field, which has to stay alive until bgrValueFromDatum has run.
    datum.text = field.c_str();
    if (axis->dataType == kBgrTypeNumber) {
        if (bgrReadNumber(&datum.number, field.c_str()) != 0)
            return nullptr;
    } else if (bgrIsDateTimeType(axis->dataType)) {
        // Read as the date-time value of the axis.
        BGRDateTimeValue probe(graph->place(), axis->valuePart, ShDateTime{});
        if (probe.setText(field.c_str()) != 0)
            return nullptr;
        datum.dateTime = probe.value;
    }
    BGRValue* value = nullptr;
    return bgrValueFromDatum(graph->place(), axis->valuePart, &datum, &value) == 0 ? value
                                                                                   : nullptr;
}

// One record: 0 added; 1 the end mark; a negative result.
int32_t importRecord(BGRGraph* graph, RFImportData& importer)
{
    std::u16string series;
    std::u16string category;
    std::u16string value;
    importer.SkipToStartColumn();
    // A missing series field counts as an empty name, whereas a missing category or value fails
    // the record.
    if (importer.NextField(&series) != 0)
        series.clear();
    // Tested before bgrAddSeries, so that the end mark does not become a series of its own.
    if (!series.empty() && series[0] == kEndOfFile)
        return 1;
    // A name the graph already has yields the existing series, so records of one series need not
    // be adjacent.
    const int32_t number = bgrAddSeries(graph, series.c_str(), 0);
    BGRSeries* s = bgrSeriesAt(graph, number);
    if (!s)
        return kBgrImportNoSeries;
    if (importer.NextField(&category) != 0 || importer.NextField(&value) != 0)
        return kBgrImportBadValue;
    // Each field is read by the data type its axis has at this moment, so the axis types must be
    // set before the import.
    std::unique_ptr<BGRValue> x(valueOf(graph, bgrGetAxis(graph, kBgrCategoryAxis), category));
    std::unique_ptr<BGRValue> y(valueOf(graph, bgrGetAxis(graph, kBgrValuesAxis), value));
    if (!x || !y)
        return kBgrImportBadValue;
    return bgrSeriesSetPointValues(s, 0, x.get(), y.get()) < 0 ? kBgrImportNoSeries : 0;
}

// The value of a cell in the form of its column's kind.
struct Cell {
    int32_t kind = kBgrTypeString;
    double number = 0;
    ShDateTime dateTime{};
    WCHAR text[kMaxValueText + 1] = {};
    // The pointer leads into this cell and is good only while the cell lives; kind decides which
    // member it shows.
    const void* pointer() const
    {
        if (kind == kBgrTypeNumber)
            return &number;
        if (bgrIsDateTimeType(kind))
            return &dateTime;
        return text;
    }
};

Cell cellOf(const BGRValue* value, int32_t kind)
{
    Cell cell;
    cell.kind = kind;
    if (kind == kBgrTypeNumber && value->number(&cell.number) == 0)
        return cell;
    // The check of the value's own kind is what makes the static_cast below valid.
    if (bgrIsDateTimeType(kind) && value->kind() == kBgrValueDateTime) {
        cell.dateTime = static_cast<const BGRDateTimeValue*>(value)->value;
        return cell;
    }
    cell.kind = kBgrTypeString;
    value->format(cell.text, kMaxValueText + 1);
    return cell;
}

int32_t columnKind(const BGRAxis* axis)
{
    // Relies on the type constants from number to time being consecutive. A missing axis or a type
    // outside that range is written as text.
    return axis && axis->dataType >= kBgrTypeNumber && axis->dataType <= kBgrTypeTime
        ? axis->dataType
        : kBgrTypeString;
}

}  // namespace

void bgrSetDataWriterFactory(BGRDataWriterFactory factory) { g_writerFactory = factory; }

int32_t bgrFileDialogHook(HWND, void*, const WCHAR*, const WCHAR*, WCHAR* name, int32_t size)
{
    // The emptied name together with the 0 result makes bgrExportData return kBgrExportFailed, not
    // kBgrExportCancelled.
    if (name && size > 0)
        name[0] = 0;
    return 0;
}

int32_t bgrImportData(BGRGraph* graph, RFImportArgs* request)
{
    if (!graph || !request)
        return kBgrImportBadFlags;
    RFCursor wait;
    request->firstReportColumn = 1;
    // First columns 0 and 1 both give a last column of 3; a first column of 4 gives 4 + 3 - 1 = 6.
    request->lastColumn = static_cast<int16_t>(
        request->firstColumn < 2 ? kFieldsPerRecord : request->firstColumn + kFieldsPerRecord - 1);
    int32_t result = 0;
    std::unique_ptr<RFImportData> importer = chooseImporter(graph, request, &result);
    if (!importer)
        return result;
    const int32_t opened = importer->Open();
    if (opened != 0) {
        importer->Close();
        return opened;
    }
    // Lines count from 1, and a first line below that is taken as 1: first 3 and last 10 give 8
    // records. A last line before the first gives zero or less, so the loop does not run. The
    // 64-bit type keeps the subtraction from overflowing.
    const int64_t records = int64_t{importer->LastLine()} - std::max(importer->FirstLine(), 1) + 1;
    int32_t imported = 0;
    for (int64_t n = 0; n < records; ++n) {
        const int32_t record = importRecord(graph, *importer);
        if (record < 0) {
            result = record;
            break;
        }
        if (record == 1)
            break;
        ++imported;
        const int32_t next = importer->NextLine();
        // RF_IMPORT_NOTHING is the normal end of the input; any other code is kept as the result.
        if (next != 0) {
            if (next != RF_IMPORT_NOTHING)
                result = next;
            break;
        }
    }
    importer->Close();
    // Also done after a failure, since the points added before it are already part of the graph.
    if (imported > 0)
        bgrMarkDirty(graph);
    return result < 0 ? result : imported;
}

int32_t bgrExportData(
    BGRGraph* graph, const WCHAR* fileName, int32_t type, int32_t options, int32_t encoding)
{
    if (!graph || !g_writerFactory)
        return kBgrExportFailed;
    // The largest point count, so rows * seriesCount is an upper limit for the writer: 3 series of
    // up to 12 points announce 36 records, even if null points are skipped later.
    const int32_t rows = bgrGetPointCountMax(graph);
    const int32_t seriesCount = bgrSeriesCount(graph);
    WCHAR asked[kNameUnits] = {};
    if (type != kClipboardType && (!fileName || !*fileName)) {
        WCHAR caption[kStringUnits] = {};
        WCHAR filter[kStringUnits] = {};
        LoadStringW(bgrGraphInstance(), kCaptionString, caption, kStringUnits);
        LoadStringW(bgrGraphInstance(), kFilterString, filter, kStringUnits);
        if (bgrFileDialogHook(graph->window, graph, caption, filter, asked, kNameUnits) != 0)
            return kBgrExportCancelled;
        fileName = asked;
        if (!*fileName)
            return kBgrExportFailed;
    }
    std::unique_ptr<BGRDataWriter> writer = g_writerFactory(type);
    if (!writer)
        return kBgrExportFailed;
    int32_t flags = (options & kHeaderOption) ? kWriterHeader : 0;
    if (type == kTextType || type == kCsvType || type == kDifType || type == kSqlType)
        flags |= kWriterText;
    if (!writer->begin(graph->context(), graph->subPool(), fileName, rows * seriesCount,
            kFieldsPerRecord, flags, encoding))
        return kBgrExportFailed;
    int32_t longestName = 0;
    for (int32_t s = 1; s <= seriesCount; ++s)
        longestName = std::max(longestName, bgrSeriesAt(graph, s)->name.length);
    BGRAxis* categoryAxis = bgrGetAxis(graph, kBgrCategoryAxis);
    BGRAxis* valuesAxis = bgrGetAxis(graph, kBgrValuesAxis);
    const int32_t categoryKind = columnKind(categoryAxis);
    const int32_t valueKind = columnKind(valuesAxis);
    // The columns are declared in the order in which the values of each record are written below;
    // the first refusal stops the rest.
    const bool declared =
        writer->addField(bgrGetAxisLabel(graph, kBgrSeriesAxis), longestName + 1, kBgrTypeString) &&
        writer->addField(bgrGetAxisLabel(graph, kBgrCategoryAxis), kTextWidth, categoryKind) &&
        writer->addField(bgrGetAxisLabel(graph, kBgrValuesAxis), kTextWidth, valueKind);
    bool written = declared;
    const bool scatter = graph->baseKind == kBgrScatterKind;
    for (int32_t s = 1; written && s <= seriesCount; ++s) {
        BGRSeries* series = bgrSeriesAt(graph, s);
        for (int32_t p = 1; written && p <= rows; ++p) {
            BGRDataPoint* point = bgrSeriesPoint(series, p);
            // Shorter series simply run out here, as rows is the maximum over all of them.
            if (!point || point->null || !point->y)
                continue;
            const BGRValue* x = nullptr;
            if (scatter) {
                x = point->x;
            } else {
                // Outside scatter graphs, point p belongs to entry p of the category table.
                BGRValue* category = nullptr;
                bgrCatGet(graph->categories, p, &category);
                x = category;
            }
            // A point without a category fails the whole export, because a record needs all three
            // fields.
            if (!x) {
                written = false;
                break;
            }
            const Cell c = cellOf(x, categoryKind);
            const Cell v = cellOf(point->y, valueKind);
            written = writer->writeValue(bgrStrGetText(&series->name)) &&
                writer->writeValue(c.pointer()) && writer->writeValue(v.pointer());
        }
    }
    // The writer's end completes the file only after every record went in;
    // a failed export leaves an earlier file as it was.
    const bool ended = writer->end(written);
    return written && ended ? kBgrExportDone : kBgrExportFailed;
}
