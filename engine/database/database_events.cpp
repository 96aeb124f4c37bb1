/*
 * Tells the host about database events and falls back to a warning box when it does not handle
 * them. Message texts come from the string resources by number. An error can be held in the table
 * while the event is sent and released afterwards; for the messages offered here, an answer of 0
 * or RF_EVENT_NOT_WANTED leads to the box.
 */
#include "engine/database/database_events.h"

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/model/report_object.h"
#include "platform/resources/load_string.h"
#include "platform/ui/message_box.h"
#include "runtime/memory/mem_context.h"
#include "runtime/module/module_instance.h"
#include "runtime/strings/context_strings.h"

bool rfDbHasHost(const RFReportRecord* report)
{
    return report && report->object && report->object->HostEvents();
}

int32_t rfDbSendEvent(RFReportRecord* report, int32_t event, RFDatabaseEventArgs& args)
{
    if (!rfDbHasHost(report))
        return RF_EVENT_NOT_WANTED;
    return report->object->HostEvents()->SendDatabase(event, args);
}

std::u16string rfDbMessage(int32_t number, const char16_t* first, const char16_t* second)
{
    // LoadStringW cuts a longer resource at 511 characters and returns the length without the
    // terminator.
    WCHAR text[512];
    const int n = LoadStringW(shInstance(), static_cast<UINT>(number), text, 512);
    if (n <= 0) {
        const std::string digits = std::to_string(number);
        return u"Message " + std::u16string(digits.begin(), digits.end()) +
            u" not in resource file.";
    }
    std::u16string format(text, static_cast<size_t>(n));
    std::u16string out;
    const char16_t* arguments[2] = {first, second};
    int used = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // Only "%s" is replaced, at most twice, and a null argument leaves nothing in its place.
        // Inserted text is not scanned again, so a percent sign in a driver's error text comes out
        // as it is.
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && used < 2) {
            if (const char16_t* argument = arguments[used])
                out += argument;
            ++used;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::u16string rfDbCaption(const RFReportRecord* report, int32_t fallback)
{
    if (report && report->messageTitle && *report->messageTitle)
        return report->messageTitle;
    return rfDbMessage(fallback);
}

void rfDbShowMessage(RFReportRecord* report, const std::u16string& text, int32_t captionFallback)
{
    if (!report || (report->stateB & RF_B_NO_MESSAGE_BOXES))
        return;
    MessageBoxW(report->window, text.c_str(), rfDbCaption(report, captionFallback).c_str(),
        MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

void rfDbReportMessage(RFReportRecord* report, const std::u16string& text,
    const std::u16string& sql, int32_t buffer, int32_t row)
{
    RFDatabaseEventArgs args;
    args.first = -5;
    args.message = text;
    args.sql = sql;
    args.buffer = buffer;
    args.row = row;
    const int32_t answer = rfDbSendEvent(report, RF_EVENT_DB_ERROR, args);
    if (answer == RF_EVENT_NOT_WANTED || answer == 0)
        rfDbShowMessage(report, text, RF_MSG_ERROR_TITLE);
}

void rfDbHoldError(RFTableRecord* table, const std::u16string& message, int32_t code)
{
    // Frees the text of an earlier error. It also zeroes the code, so it has to come before the
    // two assignments.
    rfDbReleaseError(table);
    table->dbErrorCode = code;
    table->dbErrorText = osStrDup(table->report->context, message.c_str(), nullptr);
}

void rfDbReleaseError(RFTableRecord* table)
{
    if (table->dbErrorText)
        memFree(table->report->context, table->dbErrorText);
    // Both fields are cleared so that a second release finds no text to free.
    table->dbErrorCode = 0;
    table->dbErrorText = nullptr;
}
