#pragma once
// RFControlObject: what the definition model knows of the class object of a
// control (RFGob, engine/controls): its geometry, through which the report
// object answers for its controls.  Positions and sizes are pixels; `row` is
// the row (from 0) a control is laid out for.

#include <cstdint>

#include "engine/model/definition_object.h"
#include "platform/base/handles.h"

struct RFReportRecord;

class RFControlObject : public RFVisualObject {
public:
    virtual int32_t X(RFReportRecord* report) = 0;
    virtual int32_t Y(RFReportRecord* report) = 0;
    virtual int32_t Width(RFReportRecord* report) = 0;
    virtual int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) = 0;
    virtual int32_t SlideLeftX(RFReportRecord* report, HDC dc, int32_t row) = 0;
    virtual int32_t SlideUpY(RFReportRecord* report, HDC dc, int32_t row) = 0;
    virtual int32_t AutosizeWidth(RFReportRecord* report, HDC dc, int32_t row, int32_t x) = 0;
    virtual int32_t Height(
        RFReportRecord* report, HDC dc, int32_t row, int32_t autosize, int32_t flag) = 0;
    virtual int32_t DefaultX(RFReportRecord* report) = 0;
    virtual int32_t DefaultWidth(RFReportRecord* report) = 0;
    // {x, y, x + width, height}: the fourth field holds the height.
    virtual void BoundingRect(RFReportRecord* report, RECT* rect) = 0;
    virtual int16_t Border(RFReportRecord* report) = 0;
};
