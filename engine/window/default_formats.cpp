// The default display formats of a report: the formats of values that have
// none of their own, compiled once when the report is set up.  The edit
// forms show dates and times with numeric two-digit fields, as an edit
// field takes them.

#include "engine/window/default_formats.h"

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/display_format.h"
#include "engine/window/window_utilities.h"
#include "platform/settings/profile.h"
#include "runtime/module/shell.h"

namespace {

void release(RFReportRecord* report, CompiledFormat*& format)
{
    memFree(report->context, format);
    format = nullptr;
}

CompiledFormat* editForm(RFReportRecord* report, const WCHAR* text, uint8_t type)
{
    CompiledFormat* format = rfCompileDisplayFormat(report, text, type);
    rfFormatEditForm(format);
    return format;
}

}  // namespace

void rfCompileDefaultFormats(RFReportRecord* report)
{
    RFDefaultFormats& f = report->defaultFormats;
    for (CompiledFormat** format :
        {&f.number, &f.dateTime, &f.date, &f.time, &f.dateTimeEdit, &f.dateEdit, &f.timeEdit})
        release(report, *format);
    // Compiled after the old ones went, so that none is a copy of another.
    f.number = rfCompileDisplayFormat(report, u"[GENERAL]", RF_TYPE_NUMBER);
    f.dateTime = rfCompileDisplayFormat(report, u"[SHORTDATE] [TIME]", RF_TYPE_DATETIME);
    f.date = rfCompileDisplayFormat(report, u"[SHORTDATE]", RF_TYPE_DATE);
    f.time = rfCompileDisplayFormat(report, u"[TIME]", RF_TYPE_TIME);
    f.dateTimeEdit = editForm(report, u"[SHORTDATE] [TIME]", RF_TYPE_DATETIME);
    f.dateEdit = editForm(report, u"[SHORTDATE]", RF_TYPE_DATE);
    f.timeEdit = editForm(report, u"[TIME]", RF_TYPE_TIME);
}

void rfReadLocaleState(RFReportRecord* report)
{
    WCHAR separator[8] = {};
    GetProfileStringW(u"intl", u"sDecimal", u".", separator, 8);
    report->decimalSeparator = separator[0] ? separator[0] : u'.';
    if (shNewShell())
        report->stateB |= RF_B_NEW_SHELL;
    else
        report->stateB &= ~RF_B_NEW_SHELL;
}
