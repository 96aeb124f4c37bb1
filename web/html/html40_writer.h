#pragma once
// RFHTML40: the HTML 4.0 tag writer: the style sheet plus ids, positions
// and sizes as inline styles (for Netscape 4 as layer rules in the style
// sheet), BUTTON, FIELDSET and LEGEND elements and the calendar frame.
// For the whole life of the writer the report's unit resolutions are 1000
// per inch, so that lengths of a report not measured in pixels evaluate in
// thousandths of an inch; the scope that set them gives them back when the
// writer goes, on every path.

#include <optional>
#include <string>

#include "web/html/html32_style_sheet_writer.h"
#include "web/render/unit_resolution_scope.h"

class RFHTML40 : public RFHTML32WithStyleSheet {
public:
    RFHTML40(RFReportRecord* report, std::u16string_view objectName, bool msie, bool netscape,
        bool gridLike);

    void calendarFrame(std::u16string& out, const char16_t* objectName) override;
    void buttonElement(const char16_t* name, const char16_t* value, const char16_t* picture,
        const char16_t* events, RFRenderCell* cell, const char16_t* extra) override;
    void fieldSetStart(const char16_t* attributes, RFRenderCell* cell, const char16_t* id) override;
    void fieldSetEnd() override;
    void legendStart(const char16_t* attributes, RFRenderCell* cell, const char16_t* id) override;
    void legendEnd() override;
    void enterFineUnits() override;
    void leaveFineUnits() override;
    void writeStyle(RFRenderCell* cell, bool flag) override;
    void writeId(const char16_t* id) override;

private:
    // The position, size and border-collapse parts of a cell's style.
    std::u16string placement(const RFRenderCell& cell) const;

    RFUnitResolutionScope units_;
};
