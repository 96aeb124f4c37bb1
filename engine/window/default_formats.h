#pragma once
// The report's default display formats and the locale values a report keeps
// from the moment it is set up.

struct RFReportRecord;

// Compiles the default display formats into the report (replacing earlier
// ones): number "[GENERAL]", datetime "[SHORTDATE] [TIME]", date
// "[SHORTDATE]" and time "[TIME]", the last three also in their edit form.
void rfCompileDefaultFormats(RFReportRecord* report);

// Keeps the profile's decimal separator and whether the platform has the
// new shell.
void rfReadLocaleState(RFReportRecord* report);
