#pragma once
// RFHTML32WithStyleSheet: the HTML 3.2 tag writer with a generated style
// sheet.  Each render cell becomes a style class; cells whose style is the
// same share the class of the first (the later cell takes its id).  The
// style sheet is written in front of the page when it is flushed.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "web/html/html32_writer.h"

struct RFReportRecord;

class RFHTML32WithStyleSheet : public RFHTML32 {
public:
    RFHTML32WithStyleSheet(RFReportRecord* report, std::u16string_view objectName, bool msie,
        bool netscape, bool gridLike);

    void flush(ShStrBuf* out) override;
    std::u16string colourText(uint32_t colour) override;
    void writeStyle(RFRenderCell* cell, bool flag) override;

protected:
    // The style class of a cell (the object name and its id in hexadecimal,
    // characters a class name does not hold as "-").
    std::u16string className(uint32_t id) const;

    RFReportRecord* report_;
    std::u16string objectName_;
    std::u16string style_;  // the rules so far

private:
    void writeRule(RFRenderCell& cell);

    std::unordered_map<std::u16string, uint32_t> styles_;  // style key to the id of its class
};
