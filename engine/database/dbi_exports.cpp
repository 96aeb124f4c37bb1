/*
 * Collects helpers for drivers: listing and freeing procedure entries, opening dialogs through the
 * custom-control library when it is loaded, converting texts and writing the text of a CREATE
 * EVENT statement. Requests go to the driver through the block, with arguments placed in its
 * fields before the send. Several functions return 0 whatever the outcome, so callers must look at
 * the block or the output parameter instead.
 */
#include "engine/database/dbi_exports.h"

#include <cstdio>

#include "engine/database/requests.h"
#include "platform/base/utf.h"
#include "platform/display/system_metrics.h"
#include "platform/kernel/module.h"
#include "platform/nls/code_pages.h"
#include "platform/resources/load_string.h"
#include "platform/window/window.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"
#include "runtime/module/module_instance.h"

namespace {

constexpr int32_t kListTooLong = -9999;

// An entry point of the custom-control library when it is already loaded.
template <typename F>
F customControl(const char* name)
{
    // GetModuleHandleW neither loads the library nor adds a reference, so the pointer is fetched
    // for each call and not kept. Null, for a missing library or entry point, sends the caller to
    // the plain Windows function.
    HMODULE library = GetModuleHandleW(u"vxctl110");
    if (!library)
        return nullptr;
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Widens byte by byte, which is right only for ASCII; the callers pass digits and punctuation.
std::u16string ascii(const char* text)
{
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// The trailing blank lets the caller append "AND " directly.
std::u16string clock(uint8_t hour, uint8_t minute, uint8_t second)
{
    char text[32];
    std::snprintf(text, sizeof text, "'%02u:%02u:%02u' ", hour, minute, second);
    return ascii(text);
}

}  // namespace

int32_t DBI_PubProcList(DBITransaction* block, char16_t* out, int32_t capacity)
{
    if (!block || !out || capacity <= 0)
        return 0;
    // Set before the request so that a driver error or an empty list leaves an empty text.
    out[0] = 0;
    dbiProcedureList(block, 0);
    if (block->error != 0)
        return block->error;
    auto* list = reinterpret_cast<ShList*>(block->result);
    int32_t length = 0;
    for (void* p = shListFirst(list); p; p = shListNext(list)) {
        const std::u16string name = dbiProcedureName(block, *static_cast<DBIProcEntry*>(p));
        // The 2 is for the line end, and the test keeps room for the terminator: a first name of 3
        // characters gives next = 5 and needs a capacity of 6. When a name does not fit, the
        // buffer keeps the whole names before it, terminated.
        const int32_t next = length + static_cast<int32_t>(name.size()) + 2;
        if (next >= capacity)
            return kListTooLong;
        std::copy(name.begin(), name.end(), out + length);
        out[next - 2] = u'\r';
        out[next - 1] = u'\n';
        out[next] = 0;
        length = next;
    }
    return 0;
}

int32_t DBI_DeleteProcDir(MemContext* context, ShList* list)
{
    for (void* p = shListFirst(list); p; p = shListNext(list)) {
        auto* entry = static_cast<DBIProcEntry*>(p);
        for (char16_t* text : {entry->owner, entry->text2, entry->text3})
            if (text)
                memFree(context, text);
        memFree(context, entry);
    }
    // Freed last, because the loop reaches the entries through it.
    shListFree(list);
    return 0;
}

int32_t DBI_PubProcRPCSyntax(void*, void*, void*, void*) { return 0; }

HRESULT DBI_GetDriverObjects(DBITransaction* block, int32_t kind, ShList* list)
{
    if (!block || !list)
        return E_INVALIDARG;
    // The list and kind travel in the block's argument fields. The return value tells only whether
    // the arguments were usable, not how the driver fared.
    block->argument2 = reinterpret_cast<intptr_t>(list);
    block->argument5 = kind;
    dbiSend(block, DBI_REQ_DRIVER_OBJECTS);
    return 0;
}

int32_t DBI_VXC_DialogBox(
    HINSTANCE instance, int32_t templateId, HWND owner, DLGPROC proc, INT_PTR* result)
{
    using Box = INT_PTR (*)(HINSTANCE, int32_t, HWND, DLGPROC);
    // The dialog's answer goes to *result, which must not be null.
    if (Box box = customControl<Box>("VXC_DIALOGBOX"))
        *result = box(instance, templateId, owner, proc);
    else
        *result = DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), owner, proc, 0);
    return 0;
}

int32_t DBI_VXC_DialogBoxParam(
    HINSTANCE instance, int32_t templateId, HWND owner, DLGPROC proc, LPARAM param, INT_PTR* result)
{
    using Box = INT_PTR (*)(HINSTANCE, int32_t, HWND, DLGPROC, LPARAM);
    if (Box box = customControl<Box>("VXC_DIALOGBOXPARAM"))
        *result = box(instance, templateId, owner, proc, param);
    else
        *result = DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), owner, proc, param);
    return 0;
}

int32_t DBI_VXC_ShowWindow(HWND window, int32_t command)
{
    using Show = BOOL (*)(HWND, int32_t);
    if (Show show = customControl<Show>("VXC_SHOWWINDOW"))
        show(window, command);
    else
        ShowWindow(window, command);
    return 0;
}

std::u16string dbiProcedureName(const DBITransaction* block, const DBIProcEntry& entry)
{
    const std::u16string name(entry.name, std::char_traits<char16_t>::length(entry.name));
    const std::u16string owner = entry.owner ? entry.owner : u"";
    const std::u16string user = block && block->logId ? block->logId : u"";
    // A procedure owned by the logged-in user goes without its owner. The comparison heeds case:
    // with logId "dba", owner "dba" gives "p" and owner "DBA" gives "DBA.p".
    if (owner == user)
        return name;
    return owner + u"." + name;
}

std::u16string dbiLoadString(uint32_t id)
{
    WCHAR text[251];
    const int n = LoadStringW(shInstance(), id, text, 251);
    // A missing string gives an empty text; a longer one is cut at 250 characters.
    return n > 0 ? std::u16string(text, static_cast<size_t>(n)) : std::u16string();
}

void dbiCenterWindow(HWND window)
{
    RECT rect{};
    if (!GetWindowRect(window, &rect))
        return;
    // A window 400 wide on a screen 1024 wide lands at x = 312. The screen metrics are those of
    // the primary monitor.
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
        (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
        SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
}

std::string dbiWideToMultibyte(const char16_t* text)
{
    if (!text || !*text)
        return {};
    // Sized by the conversion itself, not by the count of characters.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), bytes, nullptr, nullptr);
    // With -1 as the length the count includes the terminator, which is dropped here.
    out.resize(static_cast<size_t>(bytes - 1));
    return out;
}

std::string dbiWideToUtf8(const char16_t* text)
{
    return text && *text ? utf16ToUtf8(text) : std::string();
}

int32_t dbiEventDefinition(DBITransaction* block, DBIEventDefinition& definition)
{
    block->argument2 = reinterpret_cast<intptr_t>(&definition);
    // On an answer of 0 the common text is built here; otherwise the definition stays as the
    // driver left it.
    if (dbiAsk(block, DBI_REQ_EVENT_DEFINITION) == 0)
        dbiCreateEventText(definition);
    return 0;
}

void dbiCreateEventText(DBIEventDefinition& d)
{
    static const char16_t* const kDays[] = {u"'Sunday'", u"'Monday'", u"'Tuesday'", u"'Wednesday'",
        u"'Thursday'", u"'Friday'", u"'Saturday'"};
    std::u16string& t = d.text;
    t = u"CREATE EVENT " + d.name + u"\r\n";
    if (!d.type.empty()) {
        t += u"   TYPE " + d.type + u"\r\n";
        if (!d.where.empty())
            t += u"   WHERE " + d.where + u"\r\n";
    }
    for (size_t i = 0; i < d.schedules.size(); ++i) {
        const DBISchedule& s = d.schedules[i];
        if (i)
            t += u",\r\n";
        t += u"SCHEDULE " + s.name + u" ";
        // An hour of 255 means none is given: without an end hour the schedule has a START TIME,
        // with one a BETWEEN and AND range.
        if (s.startHour != 255) {
            t += u"\r\n";
            t += s.endHour == 255 ? u"START TIME " : u"BETWEEN ";
            t += clock(s.startHour, s.startMinute, s.startSecond);
            if (s.endHour != 255)
                t += u"AND " + clock(s.endHour, s.endMinute, s.endSecond);
        }
        if (s.weekDays) {
            t += u"\r\nON (";
            const char16_t* separator = u"";
            // Bit 0 is Sunday, so a mask of 65 (bits 0 and 6) gives ('Sunday', 'Saturday').
            for (int day = 0; day < 7; ++day)
                if (s.weekDays & (1u << day)) {
                    t += separator;
                    t += kDays[day];
                    separator = u", ";
                }
            t += u") ";
        }
        if (s.monthDays) {
            t += u"\r\nON (";
            const char16_t* separator = u"";
            // Bit 0 is the first of the month, so a mask of 17 (bits 0 and 4) gives ('1', '5').
            for (int day = 0; day < 32; ++day)
                if (s.monthDays & (1u << day)) {
                    t += separator;
                    t += u"'" + ascii(std::to_string(day + 1).c_str()) + u"'";
                    separator = u", ";
                }
            t += u") ";
        }
        if (s.every) {
            // Takes exactly two characters, so unit needs no terminator; codes other than SS and
            // NN become HOURS.
            const std::u16string unit(s.unit, 2);
            t += u"\r\nEVERY " + ascii(std::to_string(s.every).c_str()) + u" " +
                (unit == u"SS"          ? u"SECONDS"
                        : unit == u"NN" ? u"MINUTES "
                                        : u"HOURS ");
        }
        // A year of -32767 means no start date. The year counts from 1900 and the month from 0,
        // but the day from 1: 124, 0 and 5 give '2024-01-05'.
        if (s.startYear != -32767) {
            char text[40];
            std::snprintf(text, sizeof text, "'%04d-%02u-%02u' ", s.startYear + 1900,
                s.startMonth + 1u, static_cast<unsigned>(s.startDay));
            t += u"\r\nSTART DATE " + ascii(text);
        }
    }
    if (!d.schedules.empty())
        t += u"\r\n";
    // Only an exact "Y" enables the event; an empty text or "y" writes DISABLE.
    t += (d.enable == u"Y" ? u"ENABLE " : u"DISABLE ");
    t += u"\r\n";
    t += d.location == u'C' ? u"AT Consolidated" : d.location == u'R' ? u"AT Remote" : u"AT All";
    t += u"\r\n";
    if (!d.handler.empty())
        t += u"HANDLER\r\n   " + d.handler + u"\r\n";
}
