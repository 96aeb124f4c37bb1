/*
 * Checks that a flag setter turns its bit on for a non-zero value and off for 0, returning the
 * word with its other bits kept.
 */
#include <gtest/gtest.h>

#include "engine/base/record_flags.h"

namespace {

TEST(RecordFlagsTest, SettersTakeAnyNonZeroValueAndAnswerTheWholeWord)
{
    RFReportRecord r{};
    r.stateA = 0x1;
    EXPECT_EQ(rfSetPrintPreview(&r, 2), 0x1001u);
    EXPECT_EQ(rfSetPrintPreview(&r, 0), 0x1u);
    EXPECT_EQ(rfSetClipText(&r, 1), RF_PRINT_CLIPTEXT);
    EXPECT_EQ(rfSetPreviewOutline(&r, -1), RF_C_PREVIEW_OUTLINE);
    // A null printer name and an empty one both count as none.
    EXPECT_TRUE(rfHasNoPrinterName(&r));
    WCHAR empty[1] = {0};
    r.printerName = empty;
    EXPECT_TRUE(rfHasNoPrinterName(&r));
    r.processing = 9;
    EXPECT_TRUE(rfIsGridLike(&r));
    EXPECT_TRUE(rfIsProcessingStyle(&r, 9));
}

}  // namespace
