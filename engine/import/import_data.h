#pragma once
// RFImportData: the base of the importers.  An importer reads its input line
// by line (record by record for dBASE, row by row for XML) and field by
// field through eight operations; Run copies a rectangle of the input (first
// and last line, first and last input column) into consecutive importable
// columns of the report from its first report column on, every value through
// the conversion and checks of typed-in text.  The graph engine drives the
// same operations without a report.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/report_watch.h"
#include "engine/import/import_args.h"
#include "engine/import/import_values.h"
#include "platform/base/types.h"

struct MemContext;
struct MemSubPool;
struct RFColumnDef;
struct RFReportRecord;

// Source kinds.
inline constexpr int32_t RF_IMPORT_SOURCE_CLIPBOARD = 1;
inline constexpr int32_t RF_IMPORT_SOURCE_TEXT = 2;
inline constexpr int32_t RF_IMPORT_SOURCE_FILE = 8;
inline constexpr int32_t RF_IMPORT_SOURCE_NONE = 128;

// Format codes.
inline constexpr int32_t RF_IMPORT_FORMAT_TAB = 256;
inline constexpr int32_t RF_IMPORT_FORMAT_DBF = 512;
inline constexpr int32_t RF_IMPORT_FORMAT_XML = 1024;
inline constexpr int32_t RF_IMPORT_FORMAT_CSV = 2048;

// The answer of NextField at the end of a line, and of the XML importer's
// NextColumn for an item that begins a new row.
inline constexpr int32_t RF_IMPORT_END_OF_LINE = -2;
inline constexpr int32_t RF_IMPORT_NEW_ROW = -100;

class RFImportData {
public:
    // `report` is null for the graph engine's import.
    RFImportData(
        RFReportRecord* report, MemContext* context, MemSubPool* subPool, const RFImportArgs& args);
    RFImportData(const RFImportData&) = delete;
    RFImportData& operator=(const RFImportData&) = delete;

    // The operations, in slot order.
    // The next report column to fill: the first report column for 0, else
    // the next number; answers 0.
    virtual int32_t NextColumn(int32_t* column);
    virtual ~RFImportData() = default;
    // Opens the source at its first line: 0 or a result code.
    virtual int32_t Open() = 0;
    // Releases what Open acquired; may be called more than once.
    virtual void Close() = 0;
    // 0, or RF_IMPORT_NOTHING at the end of the input (another negative
    // code for a fault).
    virtual int32_t NextLine() = 0;
    // The next field of the line into `text` (null skips it): 0, or
    // RF_IMPORT_END_OF_LINE.
    virtual int32_t NextField(std::u16string* text) = 0;
    // Skips the fields before the first input column.
    virtual int32_t SkipToStartColumn();
    // Skips the lines before the first input line: 0, or RF_IMPORT_NOTHING
    // when nothing is left.
    virtual int32_t SkipToStartLine() = 0;

    // The import loop over a report: the input lines processed, or a
    // negative result code.  Rows appended before a failure stay.
    int32_t Run();

    int32_t Format() const { return format_; }
    int32_t FirstLine() const { return firstLine_; }
    int32_t LastLine() const { return lastLine_; }
    int32_t FirstColumn() const { return firstColumn_; }
    int32_t LastColumn() const { return lastColumn_; }

protected:
    // Whether the item texts are plain numbers ("." decimal point) rather
    // than numbers in the locale's notation.
    virtual bool PlainNumbers() const { return false; }
    // How many lines the opened input holds at most, so that the rows get
    // their room at once; 0 when unknown.
    virtual int64_t LinesAhead() const { return 0; }

    // Shows an error box when messages are allowed.
    void ShowError(const std::u16string& text, const std::u16string& caption) const;
    // False once the report was destroyed while a host handled one of its
    // events: its memory, and the import's blocks in it, went with it.
    bool ReportAlive() const { return reportWatch_.Alive(); }

    RFReportRecord* report_;
    RFReportWatch reportWatch_;
    MemContext* context_;
    MemSubPool* subPool_;
    bool messages_;
    const WCHAR* source_;
    int32_t sourceKind_;
    int32_t firstLine_;
    int32_t lastLine_;
    int32_t firstColumn_;
    int32_t lastColumn_;
    int32_t firstReportColumn_;
    WCHAR delimiter_;
    int32_t format_;
    int32_t importable_;  // importable report columns (3 without a report)

private:
    void ReserveRows(int64_t lines);
    int32_t ImportLine(int32_t row, bool query);
    int32_t StoreText(int32_t row, int32_t column, bool query);

    std::u16string field_;
    std::optional<RFImportValues> values_;  // while Run imports
};

// Whether a report column takes imported values: not computed, no blob,
// not an internal column.
bool rfImportableColumn(const RFColumnDef& column);
// How many columns of the report are importable.
int32_t rfImportableColumnCount(RFReportRecord* report);
