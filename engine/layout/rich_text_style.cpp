/*
 * Narrows the report object's reset to rebuilding its name tables.
 */
#include "engine/layout/rich_text_style.h"

RFRichTextRF::RFRichTextRF(RFReportRecord* record) : RFReportflow(record) { }

RFRichTextRF::~RFRichTextRF() = default;

void RFRichTextRF::ResetRuntime() { RebuildNameTables(); }
