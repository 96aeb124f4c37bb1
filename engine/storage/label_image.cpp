/*
 * Takes the label copies off the end of the detail band's object list while an instance lives,
 * then joins them on again. The band and both ends of the cut must stay unchanged in between.
 */
#include "engine/storage/label_image.h"

#include "engine/controls/control_record.h"
#include "engine/model/band_record.h"
#include "engine/model/report_record.h"

RFLabelImageOut::RFLabelImageOut(const RFReportRecord* report)
{
    RFBandRecord* band = report ? report->detail : nullptr;
    if (!band || !band->lastObject || !(band->lastObject->flags & RF_GOB_LABEL_COPY))
        return;
    m_band = band;
    m_lastCopy = band->lastObject;
    m_firstCopy = m_lastCopy;
    // Walks back over the unbroken run of copies at the tail.
    while (m_firstCopy->previous && (m_firstCopy->previous->flags & RF_GOB_LABEL_COPY))
        m_firstCopy = m_firstCopy->previous;
    RFObjectRecord* lastOriginal = m_firstCopy->previous;
    if (lastOriginal)
        lastOriginal->next = nullptr;
    else
        band->firstObject = nullptr;
    band->lastObject = lastOriginal;
}

RFLabelImageOut::~RFLabelImageOut()
{
    if (!m_band)
        return;
    // The cut left the first copy's `previous` alone, so it still names the object to rejoin; null
    // means the list held copies only.
    RFObjectRecord* lastOriginal = m_firstCopy->previous;
    if (lastOriginal)
        lastOriginal->next = m_firstCopy;
    else
        m_band->firstObject = m_firstCopy;
    m_band->lastObject = m_lastCopy;
}
