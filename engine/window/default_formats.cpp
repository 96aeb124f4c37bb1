// The default display formats of a report: the formats of values that have
// none of their own, compiled once when the report is set up.  The edit
// forms show dates and times with numeric two-digit fields, as an edit
// field takes them.

#include "engine/window/default_formats.h"

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/display_format.h"
#include "engine/window/window_utilities.h"
#include "runtime/locale/intl_settings.h"
#include "runtime/module/shell.h"

namespace {

void release(RFReportRecord* report, CompiledFormat*& format)
{
    memFree(report->context, format);
    format = nullptr;
}

CompiledFormat* defaultForm(RFReportRecord* report, uint8_t type)
{
    return rfFormatValue(report, rfDefaultFormatText(type), type);
}

CompiledFormat* editForm(RFReportRecord* report, uint8_t type)
{
    CompiledFormat* format = defaultForm(report, type);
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
    f.number = defaultForm(report, RF_TYPE_NUMBER);
    f.dateTime = defaultForm(report, RF_TYPE_DATETIME);
    f.date = defaultForm(report, RF_TYPE_DATE);
    f.time = defaultForm(report, RF_TYPE_TIME);
    f.dateTimeEdit = editForm(report, RF_TYPE_DATETIME);
    f.dateEdit = editForm(report, RF_TYPE_DATE);
    f.timeEdit = editForm(report, RF_TYPE_TIME);
}

void rfReadLocaleState(RFReportRecord* report)
{
    report->decimalSeparator = intlProfileChar(u"sDecimal", u'.');
    if (shNewShell())
        report->stateB |= RF_B_NEW_SHELL;
    else
        report->stateB &= ~RF_B_NEW_SHELL;
}
