#pragma once
// RFRichTextRF: the report object of the rich-text style (processing style
// 7).  Its controls flow as rich text rather than in bands, so the reset
// after a compile or a load leaves the run-time state as it is: only the
// object-name tables are built, which Describe and Modify of named controls
// need.

#include "engine/model/report_object.h"

class RFRichTextRF : public RFReportflow {
public:
    explicit RFRichTextRF(RFReportRecord* record);
    ~RFRichTextRF() override;

    void ResetRuntime() override;
};
