#pragma once
// What the database layer offers other programs of the product and the
// drivers: the stored-procedure list, a driver's objects, the dialog
// functions of the custom-control library when it is loaded, the text of a
// scheduled-event definition, and small text and window helpers.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/database/transaction.h"
#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/ui/dialog.h"

// A procedure of the database, one entry of the list request 73 answers.
struct DBIProcEntry {
    char16_t name[258];
    char16_t* owner;
    char16_t* text2;
    char16_t* text3;
};

// Each procedure's qualified name and "\r\n" appended to `out` (emptied
// first) while the text stays below `capacity` characters; -9999 when a
// name did not fit, a driver error code, else 0 (also without a block, an
// output, room, or a list).
VX_EXPORT int32_t DBI_PubProcList(DBITransaction* block, char16_t* out, int32_t capacity);
// Frees a procedure list made in `context`: each entry's texts, the entry,
// then the list.
VX_EXPORT int32_t DBI_DeleteProcDir(MemContext* context, ShList* list);
// Does nothing.
VX_EXPORT int32_t DBI_PubProcRPCSyntax(void* a, void* b, void* c, void* d);
// Request 57 with the list and the kind; E_INVALIDARG without a block or
// list.
VX_EXPORT HRESULT DBI_GetDriverObjects(DBITransaction* block, int32_t kind, ShList* list);
// The dialog functions of the custom-control library "vxctl110" when it is
// loaded in the process (VXC_DIALOGBOX, VXC_DIALOGBOXPARAM, VXC_SHOWWINDOW),
// else the plain window functions.  Answer 0.
VX_EXPORT int32_t DBI_VXC_DialogBox(
    HINSTANCE instance, int32_t templateId, HWND owner, DLGPROC proc, INT_PTR* result);
VX_EXPORT int32_t DBI_VXC_DialogBoxParam(HINSTANCE instance, int32_t templateId, HWND owner,
    DLGPROC proc, LPARAM param, INT_PTR* result);
VX_EXPORT int32_t DBI_VXC_ShowWindow(HWND window, int32_t command);

// The entry's name when its owner is the session's user, else
// "owner.name".
std::u16string dbiProcedureName(const DBITransaction* block, const DBIProcEntry& entry);
// The string resource `id` (at most 250 characters).
std::u16string dbiLoadString(uint32_t id);
// Moves the window to the centre of the screen, keeping its size.
void dbiCenterWindow(HWND window);
// The text in the system code page, and in UTF-8 (empty for an empty text).
std::string dbiWideToMultibyte(const char16_t* text);
std::string dbiWideToUtf8(const char16_t* text);

// A schedule of a scheduled event.
struct DBISchedule {
    std::u16string name;
    uint16_t weekDays;                            // bit 0 Sunday to bit 6 Saturday
    uint32_t monthDays;                           // bit n: day n + 1
    int32_t every;                                // 0 for none
    char16_t unit[2];                             // "SS" seconds, "NN" minutes, else hours
    uint8_t startHour, startMinute, startSecond;  // hour 255: none
    uint8_t endHour, endMinute, endSecond;        // hour 255: none
    int16_t startYear;                            // minus 1900; -32767 for none
    uint8_t startMonth;                           // minus one
    uint8_t startDay;
};

// A scheduled-event definition.
struct DBIEventDefinition {
    std::u16string name;
    std::u16string enable;  // "Y" enables
    std::u16string type;
    std::u16string where;
    char16_t location;  // 'C' consolidated, 'R' remote, else all
    std::u16string handler;
    std::u16string text;  // out: the "CREATE EVENT" text
    std::vector<DBISchedule> schedules;
};

// Request 361 with the definition; when the driver answers 0 the text is
// built (dbiCreateEventText).
int32_t dbiEventDefinition(DBITransaction* block, DBIEventDefinition& definition);
// The definition's "CREATE EVENT" text into definition.text.
void dbiCreateEventText(DBIEventDefinition& definition);
