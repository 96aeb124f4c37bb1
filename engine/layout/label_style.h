#pragma once
// RFLabelRF: the report object of the label style (processing style 2).
// Several rows are printed side by side on a sheet of labels: setting up
// the label layout copies every control of the detail band once per label
// position of a detail (LC x LR labels), moves each copy into its label's
// cell, clips it there and points it at its own row (the label index as its
// row offset).  The copies are run-time objects: they carry the label-copy
// flag, are appended after the band's own controls and are skipped by the
// syntax writer, the compiled image and the object-name tables.  The
// originals stay in the definition, hidden (visible "0"); what the set-up
// changed of the definition (the originals' visibility, the bands' heights,
// print preview) is kept for the writer.

#include <cstdint>
#include <vector>

#include "engine/model/report_object.h"
#include "platform/base/handles.h"

struct RFGobKind;
struct RFValueCell;

// The most labels one detail holds: the label number is 16-bit, and a copy
// is made of every detail control for each label.
inline constexpr int32_t RF_MAX_LABELS_PER_DETAIL = 1000;

// Labels per detail: label columns times label rows, at least 1 and at most
// RF_MAX_LABELS_PER_DETAIL.
int32_t rfLabelsPerDetail(const RFReportRecord* report);

// The row and column of label index `index` (from 0): filled column by
// column with the top-down flag, else row by row.  A label row or column
// count below 1 counts as 1.
void rfLabelPosition(const RFReportRecord* report, int32_t index, int32_t* row, int32_t* column);

// The cell of a label in report units: left and top at the label's
// position, right and bottom one unit past the label's width and height.
RECT rfLabelCell(const RFReportRecord* report, int32_t index);

class RFLabelRF : public RFReportflow {
public:
    explicit RFLabelRF(RFReportRecord* record);
    ~RFLabelRF() override;

    // Removes the old copies, then lays the detail band out as labels (print
    // preview on, the other bands 0 high, rows per detail, the copies, the
    // detail band's height).
    void SetUpLabels() override;
    // The outline of every label position; `originX` is the window x of
    // report x 0 and `bandTop` the window y of the detail band's top.
    // Outside metafile output a label that does not meet `region` is skipped.
    void DrawLabelOutlines(HDC dc, HRGN region, int32_t originX, int32_t bandTop) override;
    // Frees the copies at the end of the detail band; how many there were.
    int32_t RemoveLabelCopies() override;
    // Puts the originals' own visibility, the bands' own heights and the
    // print preview setting in place while on, the set-up's again after.
    void UseDefinitionState(bool on) override;

private:
    // A band's height as the definition gives it and as the set-up set it.
    struct KeptHeight {
        RFBandRecord* band;
        int32_t given;
        int32_t setUp;
    };
    // Sets the band's height for the labels, keeping the definition's.
    void SetUpHeight(RFBandRecord* band, int32_t height);
    // The bands the report has now (a kept band no longer among them is
    // left alone).
    bool HasBand(const RFBandRecord* band) const;

    // The copy of `original` for label `index`, appended to the detail band
    // with its object; throws std::bad_alloc when memory runs out.
    RFObjectRecord* MakeCopy(
        RFObjectRecord* original, const RFGobKind& kind, int32_t index, RFValueCell* rowFilter);

    std::vector<KeptHeight> heights_;
    bool previewKept_ = false;  // the definition's print preview is known
    bool preview_ = false;
    std::vector<RFObjectRecord*> shown_;  // originals showing their own visibility
    bool definition_ = false;             // UseDefinitionState is on
};

// Registers the label and rich-text report objects with the style factory.
void rfRegisterReportStyles();
