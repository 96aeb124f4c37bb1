// The visitor's default control operations: each kind goes to VisitControl
// as the common control object.

#include "engine/base/visitor.h"
#include "engine/controls/column_gob.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/crosstab_gob.h"
#include "engine/controls/gob.h"
#include "engine/controls/group_box_gob.h"
#include "engine/controls/line_gob.h"
#include "engine/controls/shape_gob.h"
#include "engine/controls/text_gob.h"

// Sends sixteen kind-specific visits down one path: each passes its control to VisitControl and
// hands that result back unchanged. A control's Accept picks the entry, as RFTextGob::Accept calls
// VisitText, so a visitor can treat the kinds alike in VisitControl and replace just the visits it
// needs to tell apart. A replaced visit no longer reaches VisitControl unless it calls it itself.
// The headers of the typed controls are needed because converting a derived pointer such as
// RFTextGob* to its base takes the full class definition.
int32_t RFVisitor::VisitBitmap(RFGob* control) { return VisitControl(control); }
int32_t RFVisitor::VisitButton(RFGob* control) { return VisitControl(control); }
int32_t RFVisitor::VisitColumn(RFColumnGob* control) { return VisitControl(control); }
int32_t RFVisitor::VisitCompute(RFComputeGob* control) { return VisitControl(control); }
int32_t RFVisitor::VisitCrosstab(RFCrosstabGob* control) { return VisitControl(control); }
int32_t RFVisitor::VisitEllipse(RFEllipseGob* control) { return VisitControl(control); }
int32_t RFVisitor::VisitGraph(RFGob* control) { return VisitControl(control); }
int32_t RFVisitor::VisitGroupBox(RFGroupBoxGob* control) { return VisitControl(control); }
int32_t RFVisitor::VisitInkPicture(RFGob* control) { return VisitControl(control); }
int32_t RFVisitor::VisitLine(RFLineGob* control) { return VisitControl(control); }
int32_t RFVisitor::VisitOle(RFGob* control) { return VisitControl(control); }
int32_t RFVisitor::VisitRectangle(RFRectGob* control) { return VisitControl(control); }
int32_t RFVisitor::VisitNestedReport(RFGob* control) { return VisitControl(control); }
int32_t RFVisitor::VisitRoundRectangle(RFRoundRectGob* control) { return VisitControl(control); }
int32_t RFVisitor::VisitTableBlob(RFGob* control) { return VisitControl(control); }
int32_t RFVisitor::VisitText(RFTextGob* control) { return VisitControl(control); }
