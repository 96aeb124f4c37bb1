/*
 * Switches single bits in four flag words of the report record (printFlags, stateA, stateB and
 * stateC) and answers short questions about its other fields. Each setter hands the address of its
 * word and one mask to setBit, so the rest of the word is kept. The record must not be null, since
 * it is read without a test.
 */
#include "engine/base/record_flags.h"

namespace {

// With *word 5 and bit 2, a non-zero `on` gives 7 and zero gives 5 again. The result is the whole
// word, so a non-zero answer does not show that this bit is set.
uint32_t setBit(uint32_t* word, uint32_t bit, int32_t on)
{
    *word = on ? (*word | bit) : (*word & ~bit);
    return *word;
}

}  // namespace

uint32_t rfSetClipText(RFReportRecord* r, int32_t on)
{
    return setBit(&r->printFlags, RF_PRINT_CLIPTEXT, on);
}

uint32_t rfSetOverridePrintJob(RFReportRecord* r, int32_t on)
{
    return setBit(&r->printFlags, RF_PRINT_OVERRIDEJOB, on);
}

uint32_t rfSetCanUseDefaultPrinter(RFReportRecord* r, int32_t on)
{
    return setBit(&r->printFlags, RF_PRINT_CANUSEDEFAULT, on);
}

uint32_t rfSetModifyRunning(RFReportRecord* r, int32_t on)
{
    return setBit(&r->stateA, RF_A_MODIFY_RUNNING, on);
}

uint32_t rfSetPrintPreview(RFReportRecord* r, int32_t on)
{
    return setBit(&r->stateA, RF_A_PRINT_PREVIEW, on);
}

uint32_t rfSetPrinting(RFReportRecord* r, int32_t on)
{
    return setBit(&r->stateA, RF_A_PRINTING, on);
}

uint32_t rfSetPrintPrompt(RFReportRecord* r, int32_t on)
{
    return setBit(&r->stateB, RF_B_PRINT_PROMPT, on);
}

uint32_t rfSetPrintCollate(RFReportRecord* r, int32_t on)
{
    return setBit(&r->stateB, RF_B_PRINT_COLLATE, on);
}

uint32_t rfSetNoUserPrompt(RFReportRecord* r, int32_t on)
{
    return setBit(&r->stateB, RF_B_NO_MESSAGE_BOXES, on);
}

uint32_t rfSetPrintButtons(RFReportRecord* r, int32_t on)
{
    return setBit(&r->stateC, RF_C_PRINT_BUTTONS, on);
}

uint32_t rfSetPreviewButtons(RFReportRecord* r, int32_t on)
{
    return setBit(&r->stateC, RF_C_PREVIEW_BUTTONS, on);
}

uint32_t rfSetPreviewOutline(RFReportRecord* r, int32_t on)
{
    return setBit(&r->stateC, RF_C_PREVIEW_OUTLINE, on);
}

uint32_t rfSetHideGrayLine(RFReportRecord* r, int32_t on)
{
    return setBit(&r->stateC, RF_C_HIDEGRAYLINE, on);
}

// A null pointer and an empty string both count as no name; the pointer is tested first because
// the second test reads through it.
bool rfHasPrinterName(const RFReportRecord* r) { return r->printerName && r->printerName[0]; }

bool rfHasNoPrinterName(const RFReportRecord* r) { return !rfHasPrinterName(r); }

bool rfIsProcessingStyle(const RFReportRecord* r, int16_t style) { return r->processing == style; }

bool rfIsGridLike(const RFReportRecord* r) { return rfIsGridStyle(r->processing); }

bool rfHasGridColumns(const RFReportRecord* r) { return r->gridColumns != nullptr; }
