/*
 * Unhooks the run of label copies at the end of the detail band's list and hooks it on again in
 * the destructor. The run keeps its own links meanwhile, so firstCopy_->previous still names the
 * control to rejoin.
 */
#include "engine/image/label_image.h"

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/model/report_object.h"

RFLabelImageOut::RFLabelImageOut(const RFReportRecord* report)
    : object_(report ? report->object : nullptr)
{
    // The image holds the definition, not what the label set-up made of it.
    if (object_)
        object_->UseDefinitionState(true);
    RFBandRecord* band = report ? report->detail : nullptr;
    // Without a copy at the end, band_ stays null and the destructor leaves the list alone.
    if (!band || !band->lastObject || !(band->lastObject->flags & RF_GOB_LABEL_COPY))
        return;
    band_ = band;
    lastCopy_ = band->lastObject;
    firstCopy_ = lastCopy_;
    // In a list A, B, a, b where a and b are copies, this stops at a, and B becomes the last
    // control.
    while (firstCopy_->previous && (firstCopy_->previous->flags & RF_GOB_LABEL_COPY))
        firstCopy_ = firstCopy_->previous;
    RFObjectRecord* lastOriginal = firstCopy_->previous;
    if (lastOriginal)
        lastOriginal->next = nullptr;
    else
        band->firstObject = nullptr;
    band->lastObject = lastOriginal;
}

RFLabelImageOut::~RFLabelImageOut()
{
    if (object_)
        object_->UseDefinitionState(false);
    if (!band_)
        return;
    RFObjectRecord* lastOriginal = firstCopy_->previous;
    if (lastOriginal)
        lastOriginal->next = firstCopy_;
    else
        band_->firstObject = firstCopy_;
    band_->lastObject = lastCopy_;
}
