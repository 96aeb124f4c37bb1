#pragma once
// RFCrosstabRF: the report object of a crosstab report (processing style
// 4).  The report's own "table(" clause names the source columns, its rows
// ("data(" clause, report file, import) are the source rows, and its
// crosstab definition control (type 10 in the foreground band with
// crosstab-only set) names the column, row and value expressions.  When
// source rows arrive the grid is computed (crosstab_grid.h); the source
// rows go into a temporary report file and from there into the hidden
// source-definition report, compiled from the crosstab's own syntax, which
// from then on answers the crosstab's Describe and Modify requests, holds
// the source rows and is what the crosstab is written as (its syntax with
// the source rows).  The crosstab report itself is rebuilt from the grid
// (crosstab_build.h): a table of the result columns, the result rows, the
// header keys and controls generated from the definition's.  A static
// crosstab that was built once is filled again in its existing columns
// when its source rows change; a dynamic one (or one whose definition
// changed) is rebuilt.
//
// Messages: 14100 "Please refresh your crosstab definition." when the
// definition does not compile or a static fill does not fit its columns,
// 14102 "Warning: Crosstab can hold only up to 300 columns." whenever the
// column limit left column groups out.  Progress texts 14167 to 14170 go to
// the host as event 2338 when the host asked for them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/report_object.h"

struct RFCrosstabRecord;
struct RFCrosstabGrid;

// Messages and progress texts of the crosstab.
inline constexpr uint32_t RF_MSG_CROSSTAB_REFRESH = 14100;
inline constexpr uint32_t RF_MSG_CROSSTAB_LIMIT = 14102;
inline constexpr uint32_t RF_MSG_CROSSTAB_COLUMNS = 14167;
inline constexpr uint32_t RF_MSG_CROSSTAB_ROWS = 14168;
inline constexpr uint32_t RF_MSG_CROSSTAB_POPULATING = 14169;
inline constexpr uint32_t RF_MSG_CROSSTAB_BUILDING = 14170;

class RFCrosstabRF : public RFReportflow {
public:
    explicit RFCrosstabRF(RFReportRecord* record);
    ~RFCrosstabRF() override;

    // The definition: for processing style 4 the first type-10 control of
    // the foreground band with crosstab-only set; else null.
    RFObjectRecord* FindCrosstabObject() const override;
    RFCrosstabRecord* Definition() const;

    // Whether table column `column` (from 1) holds value `n` (from 1).
    bool CrosstabValueColumn(int32_t column, int16_t n) override;
    // Whether the column's key of `level` matches `text`: with at most two
    // keys the key at position count - level (false outside the list), else
    // the keys up to that position joined without separator (none below
    // position 0, which matches only an empty text).
    bool CrosstabHeaderMatches(int32_t column, int16_t level, const WCHAR* text) override;

    void CrosstabCalcData(RFTableRecord* table) override;
    bool CrosstabBuilding() const override { return building_; }
    RFReportRecord* CrosstabSourceRows() override;
    int32_t ImportSourceRows(const RFImportArgs* request) override;
    // The dynamic definition is asked for a report of the changed
    // definition; it declines, so the next computation builds again.
    void CrosstabDefinitionChanged() override;

    // Sends progress text `message` to the host as event 2338 (which the
    // host's event mask lets through by bit 0x2000 of its first word).
    void ShowProgress(uint32_t message);

    // The hidden source-definition report, or null before the first build.
    RFReportRecord* SourceDefinition() const;
    // The value number (0 for none) and the key list (outermost first) of a
    // table column.
    int16_t ValueNumber(int32_t column) const;
    const std::vector<std::u16string>* Keys(int32_t column) const;
    bool DefinitionChanged() const { return changed_; }

private:
    // Computes from the rows of `source` and shows the result.
    void Compute(RFReportRecord* source);
    // The source rows of the report itself move into the hidden report.
    bool MakeSourceDefinition();
    bool Rebuild(const RFCrosstabGrid& grid);
    bool FillStatic(const RFCrosstabGrid& grid);
    void SetColumnKeys(const RFCrosstabGrid& grid);
    void Warn(uint32_t message);

    RFCrosstabRF* owner_ = nullptr;  // of a hidden definition: the crosstab it defines
    bool building_ = false;
    bool built_ = false;
    bool changed_ = false;
    std::u16string rowsFile_;  // the temporary report file of the source rows
    std::vector<int16_t> valueNumbers_;
    std::vector<std::vector<std::u16string>> keys_;
};

// Registers the crosstab report object with the style factory.
void rfRegisterCrosstabStyle();

// The dynamic definition: declines every request (0) without writing `out`.
extern "C" int32_t rfCrosstabDefDynamic(RFReportRecord* record, void** out);
