#pragma once
// Imported values read straight from their field's text, for the plain
// forms most files hold: a number of digits with an optional minus and
// decimal point, a date or datetime the standard reader takes, a text that
// fits its column.  These need none of the steps of typed-in text (copies,
// thousands separators, code tables, validation, the item-error step), and
// their values are the ones that conversion builds.  Any other text, or a
// column or item those steps concern, is left to the full conversion.

#include <cstdint>
#include <string_view>

struct RFColumnDef;
struct RFItemEdit;
struct RFReportRecord;

// The locale's notation is read when an import begins (its date order, and
// whether a plain number means itself there), not for every field.
class RFImportValues {
public:
    // `plainNumbers`: the importer's numbers are plain, whatever the
    // locale's separators.
    explicit RFImportValues(bool plainNumbers);

    // Stores the value of `text` in the empty item at `row` (from 0) and
    // `column` of the report's primary buffer: true when stored, false
    // when the text or the column needs the full conversion (nothing
    // changed).
    bool Store(RFReportRecord* report, const RFColumnDef& def, int32_t row, int32_t column,
        std::u16string_view text, const RFItemEdit& edit) const;

private:
    void* ValueOf(RFReportRecord* report, const RFColumnDef& def, std::u16string_view text) const;

    int dateOrder_;
    bool plainNotation_;
};
