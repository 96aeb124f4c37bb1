#pragma once
// RFVisitor: the walk over a report's object tree that painting and layout
// make.  Each object lets the visitor visit it through its Accept operation,
// which calls the operation that bears the object's kind; every operation
// answers non-zero to go on and 0 to stop the walk.

#include <cstdint>

class RFReportflow;
class RFGroup;
class RFBand;
class RFGob;
class RFColumnGob;
class RFComputeGob;
class RFCrosstabGob;
class RFEllipseGob;
class RFGroupBoxGob;
class RFLineGob;
class RFRectGob;
class RFRoundRectGob;
class RFTextGob;

class RFVisitor {
public:
    virtual ~RFVisitor() = default;

    virtual int32_t VisitReport(RFReportflow* report) = 0;
    virtual int32_t VisitGroup(RFGroup* group) = 0;
    virtual int32_t VisitBackground(RFBand* band) = 0;
    virtual int32_t VisitDetail(RFBand* band) = 0;
    virtual int32_t VisitFooter(RFBand* band) = 0;
    virtual int32_t VisitForeground(RFBand* band) = 0;
    virtual int32_t VisitHeader(RFBand* band) = 0;
    virtual int32_t VisitSummary(RFBand* band) = 0;
    // Kinds without an operation of their own on their class come as the
    // common control object.
    virtual int32_t VisitBitmap(RFGob* control) = 0;
    virtual int32_t VisitButton(RFGob* control) = 0;
    virtual int32_t VisitColumn(RFColumnGob* control) = 0;
    virtual int32_t VisitCompute(RFComputeGob* control) = 0;
    virtual int32_t VisitCrosstab(RFCrosstabGob* control) = 0;
    virtual int32_t VisitEllipse(RFEllipseGob* control) = 0;
    virtual int32_t VisitGraph(RFGob* control) = 0;
    virtual int32_t VisitGroupBox(RFGroupBoxGob* control) = 0;
    virtual int32_t VisitInkPicture(RFGob* control) = 0;
    virtual int32_t VisitLine(RFLineGob* control) = 0;
    virtual int32_t VisitOle(RFGob* control) = 0;
    virtual int32_t VisitRectangle(RFRectGob* control) = 0;
    virtual int32_t VisitNestedReport(RFGob* control) = 0;
    virtual int32_t VisitRoundRectangle(RFRoundRectGob* control) = 0;
    virtual int32_t VisitTableBlob(RFGob* control) = 0;
    virtual int32_t VisitText(RFTextGob* control) = 0;
};
