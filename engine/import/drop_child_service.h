#pragma once
// The drop-down child service of a report object: for a column whose edit
// style is a drop-down report it finds the child row of a data or display
// value, turns display texts into data values and back, positions the
// child's list on the rows that match what the user types and hands the
// parent's connection to children that retrieve by themselves; for every
// column it builds the code table from the values text and formats item
// texts through display formats and code tables.  Rows of the parent count
// from 0, child rows from 1.

#include "engine/model/report_services.h"

struct RFColumnRecord;
struct RFDdrfBlock;

class RFDropChildServiceImpl final : public RFDropChildService {
public:
    explicit RFDropChildServiceImpl(RFReportRecord* report) : report_(report) { }

    int32_t FindChildRow(const WCHAR* text, RFObjectRecord* column, int32_t byDisplay) override;
    int32_t DisplayText(
        std::u16string* text, int32_t row, RFObjectRecord* column, int32_t format) override;
    WCHAR* DataValueForDisplay(RFObjectRecord* column, WCHAR* text) override;
    int32_t TypeAhead(HWND list, RFReportRecord* parent, const WCHAR* typed) override;
    int32_t MatchRow(HWND list, RFReportRecord* parent, const WCHAR* typed) override;
    void ShareTransaction(RFObjectRecord* column) override;
    RFValueList* BuildCodeTable(int32_t column) override;
    int32_t CodeTableDisplayText(std::u16string* text, int32_t row, int32_t column) override;
    int32_t FormatItem(RFReportRecord* report, int32_t row, int32_t column, int32_t type,
        RFReportRecord* formatReport, RFObjectRecord* control, std::u16string* text) override;
    RFValueList* SetValueListEntry(
        RFValueList* list, int32_t index, const WCHAR* text, int32_t data) override;
    int32_t Request(const WCHAR* request) override;

private:
    // The search behind TypeAhead and MatchRow: the child, its display
    // column and the expression that matches the typed text.
    struct Search;
    bool PrepareSearch(HWND list, RFReportRecord* parent, const WCHAR* typed, Search* search);
    void ShareWith(RFColumnRecord* column);

    RFReportRecord* report_;
};

// The service's factory, which the import's registration installs.
RFDropChildService* rfNewDropChildService(RFReportflow* report);

// The drop-down child of a column (from 1), or null.
RFReportRecord* rfDropDownChild(RFReportRecord* report, int32_t column);
// Gives a column its drop-down child and list window (the caller keeps
// owning the child); false when the column does not exist or memory runs out.
bool rfSetDropDownChild(
    RFReportRecord* report, int32_t column, RFReportRecord* child, HWND listWindow);

// The search pattern of a typed text for the match() function: upper-cased,
// every character that the pattern language reads as an operator preceded
// by "\", then every "'", "\"" and "~" preceded by "~" for the quoted
// expression text.  "a.b" gives "A\.B", "o'n" gives "O~'N".
std::u16string rfTypeAheadPattern(const WCHAR* typed);
