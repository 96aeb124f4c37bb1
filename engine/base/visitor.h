#pragma once
// RFVisitor: the walk over a report's object tree that painting and layout
// make.  Each object lets the visitor visit it through its Accept operation,
// which calls the operation that bears the object's kind; every operation
// answers non-zero to go on and 0 to stop the walk.  A walk overrides only
// the operations it needs: a band's operation goes to VisitBand and a
// control's to VisitControl unless overridden, and those go on (1).  The
// control kinds' defaults are defined beside the control classes
// (engine/controls/visitor_defaults.cpp), which they convert.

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

    virtual int32_t VisitReport(RFReportflow*) { return 1; }
    virtual int32_t VisitGroup(RFGroup*) { return 1; }
    // What every band's operation does unless overridden.
    virtual int32_t VisitBand(RFBand*) { return 1; }
    virtual int32_t VisitBackground(RFBand* band) { return VisitBand(band); }
    virtual int32_t VisitDetail(RFBand* band) { return VisitBand(band); }
    virtual int32_t VisitFooter(RFBand* band) { return VisitBand(band); }
    virtual int32_t VisitForeground(RFBand* band) { return VisitBand(band); }
    virtual int32_t VisitHeader(RFBand* band) { return VisitBand(band); }
    virtual int32_t VisitSummary(RFBand* band) { return VisitBand(band); }
    // What every control's operation does unless overridden.
    virtual int32_t VisitControl(RFGob*) { return 1; }
    // Kinds without an operation of their own on their class come as the
    // common control object.
    virtual int32_t VisitBitmap(RFGob* control);
    virtual int32_t VisitButton(RFGob* control);
    virtual int32_t VisitColumn(RFColumnGob* control);
    virtual int32_t VisitCompute(RFComputeGob* control);
    virtual int32_t VisitCrosstab(RFCrosstabGob* control);
    virtual int32_t VisitEllipse(RFEllipseGob* control);
    virtual int32_t VisitGraph(RFGob* control);
    virtual int32_t VisitGroupBox(RFGroupBoxGob* control);
    virtual int32_t VisitInkPicture(RFGob* control);
    virtual int32_t VisitLine(RFLineGob* control);
    virtual int32_t VisitOle(RFGob* control);
    virtual int32_t VisitRectangle(RFRectGob* control);
    virtual int32_t VisitNestedReport(RFGob* control);
    virtual int32_t VisitRoundRectangle(RFRoundRectGob* control);
    virtual int32_t VisitTableBlob(RFGob* control);
    virtual int32_t VisitText(RFTextGob* control);
};
