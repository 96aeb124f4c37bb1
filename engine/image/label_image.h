#pragma once
// The label copies of a report while its image is written.  A label report's
// copies of its detail controls are run-time objects: the image holds the
// originals only, and reading it makes a report without copies, as a compile
// does.  While an RFLabelImageOut lives, the copies at the end of the detail
// band's list are off the list and the report holds its definition (the
// originals' own visibility, the bands' own heights); it puts the label
// layout back when it ends.

struct RFReportRecord;
struct RFBandRecord;
struct RFObjectRecord;
class RFReportflow;

class RFLabelImageOut {
public:
    explicit RFLabelImageOut(const RFReportRecord* report);
    ~RFLabelImageOut();
    RFLabelImageOut(const RFLabelImageOut&) = delete;
    RFLabelImageOut& operator=(const RFLabelImageOut&) = delete;

private:
    RFReportflow* object_;
    RFBandRecord* band_ = nullptr;
    RFObjectRecord* firstCopy_ = nullptr;
    RFObjectRecord* lastCopy_ = nullptr;
};
