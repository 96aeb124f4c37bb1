/*
 * Runs the Print dialog without a window: the caller's PRINTDLGW is turned into a record, a
 * responder answers it, and the answer is written back into the same structure. Printers are
 * looked up by name among the listed ones, and their driver and port come from the profile's
 * [devices] section. Settings and names travel in global memory blocks that pass to the caller.
 * The caller's own blocks are replaced only after the answer has been accepted, so a cancelled or
 * failed dialog leaves them as they were.
 */
#include "platform/print/print_dialog.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/kernel/global_memory.h"
#include "platform/print/printer_dc.h"
#include "platform/print/printer_list.h"
#include "platform/print/printers.h"
#include "platform/settings/profile.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/dialog.h"
#include "platform/ui/responder.h"

namespace {

// Counts the terminator, so an entry has room for 299 characters.
constexpr DWORD kProfileValue = 300;

struct Printer {
    std::u16string device, driver, port;
};

// Records the error and gives FALSE in one step. A cancelled dialog returns FALSE without it,
// which leaves the error at 0 and lets callers tell the two apart.
BOOL fail(DWORD error)
{
    vx::ui::setCommonDialogError(error);
    return FALSE;
}

std::u16string profile(const char16_t* section, const char16_t* key)
{
    WCHAR value[kProfileValue] = {};
    GetProfileStringW(section, key, u"", value, kProfileValue);
    return value;
}

// A listed printer with its driver and first port from [devices].
std::optional<Printer> listed(const std::u16string& name)
{
    if (name.empty() || !vx::print::isListedPrinter(name))
        return std::nullopt;
    // "winspool,LPT1:,PDF:" gives driver "winspool" and port "LPT1:". With a single port the
    // second find gives npos, and the huge count that results is clipped by substr to the end of
    // the entry. Without a comma the whole entry is the driver and the port stays empty.
    const std::u16string entry = profile(u"devices", name.c_str());
    const size_t comma = entry.find(u',');
    Printer p{name, entry.substr(0, comma), u""};
    if (comma != std::u16string::npos)
        p.port = entry.substr(comma + 1, entry.find(u',', comma + 1) - comma - 1);
    return p;
}

// [windows] "device": "name,driver,port".
std::optional<Printer> defaultPrinter()
{
    // Only the name is used from this entry; listed() reads driver and port afresh from [devices].
    // A missing entry gives an empty name, which listed() turns down.
    const std::u16string entry = profile(u"windows", u"device");
    return listed(entry.substr(0, entry.find(u',')));
}

// Asks for the printer's own settings by passing no input settings. The name is copied because the
// calls take a writable pointer, and the printer is closed before the result is checked so that no
// path keeps it open.
std::optional<DEVMODEW> settingsOf(const Printer& p)
{
    std::u16string name = p.device;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr))
        return std::nullopt;
    DEVMODEW dm{};
    const LONG done =
        DocumentPropertiesW(nullptr, printer, name.data(), &dm, nullptr, DM_OUT_BUFFER);
    ClosePrinter(printer);
    if (done != IDOK)
        return std::nullopt;
    return dm;
}

// Copies the bytes into a new movable block that the receiver must free. Null when the block
// cannot be allocated or locked.
HGLOBAL globalOf(const void* data, size_t bytes)
{
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    void* at = block ? GlobalLock(block) : nullptr;
    if (!at) {
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    std::memcpy(at, data, bytes);
    GlobalUnlock(block);
    return block;
}

// Builds the header and the three terminated texts as one block. Offsets count characters and the
// header takes 4, so driver "winspool" with device "PDF" gives offsets 4, 13 (4+8+1) and 17
// (4+8+3+2).
HGLOBAL namesOf(const Printer& p, bool isDefault)
{
    std::u16string texts = p.driver + u'\0' + p.device + u'\0' + p.port + u'\0';
    const size_t header = sizeof(DEVNAMES) / sizeof(WCHAR);
    DEVNAMES names{static_cast<WORD>(header), static_cast<WORD>(header + p.driver.size() + 1),
        static_cast<WORD>(header + p.driver.size() + p.device.size() + 2),
        static_cast<WORD>(isDefault ? 1 : 0)};
    std::u16string block(header, u'\0');
    std::memcpy(block.data(), &names, sizeof names);
    block += texts;
    return globalOf(block.data(), block.size() * sizeof(WCHAR));
}

// The device settings held by a handle, when it holds them.
std::optional<DEVMODEW> heldSettings(HGLOBAL block)
{
    // The size is checked before anything is read, so a block too small for a whole DEVMODEW
    // counts as holding no settings.
    if (!block || GlobalSize(block) < sizeof(DEVMODEW))
        return std::nullopt;
    const auto* dm = static_cast<const DEVMODEW*>(GlobalLock(block));
    if (!dm)
        return std::nullopt;
    DEVMODEW copy = *dm;
    GlobalUnlock(block);
    return copy;
}

// The printer a device names block names, when it is listed.
std::optional<Printer> heldPrinter(HGLOBAL block)
{
    const SIZE_T bytes = block ? GlobalSize(block) : 0;
    if (bytes < sizeof(DEVNAMES))
        return std::nullopt;
    const auto* names = static_cast<const DEVNAMES*>(GlobalLock(block));
    if (!names)
        return std::nullopt;
    const size_t characters = bytes / sizeof(WCHAR);
    const auto* text = reinterpret_cast<const WCHAR*>(names);
    // Reads stop at the end of the block even when a text has no terminator. An offset past the
    // end gives an empty text, and so no printer.
    auto at = [&](WORD offset) {
        std::u16string s;
        for (size_t i = offset; i < characters && text[i]; ++i)
            s += text[i];
        return s;
    };
    const std::u16string device = at(names->wDeviceOffset);
    GlobalUnlock(block);
    return listed(device);
}

// Frees the block the caller passed in, so any copy of the old handle is stale afterwards.
void replace(HGLOBAL* slot, HGLOBAL block)
{
    if (*slot)
        GlobalFree(*slot);
    *slot = block;
}

}  // namespace

BOOL PrintDlgW(LPPRINTDLGW pd)
{
    // Clears what an earlier dialog left, since a cancel reports itself by an error of 0.
    vx::ui::setCommonDialogError(0);
    if (!pd || pd->lStructSize != sizeof(PRINTDLGW))
        return fail(CDERR_STRUCTSIZE);
    if (pd->Flags & PD_RETURNDEFAULT) {
        if (pd->hDevMode || pd->hDevNames)
            return fail(PDERR_RETDEFFAILURE);
        std::optional<Printer> p = defaultPrinter();
        std::optional<DEVMODEW> dm = p ? settingsOf(*p) : std::nullopt;
        if (!p || !dm)
            return fail(PDERR_NODEFAULTPRN);
        pd->hDevMode = globalOf(&*dm, sizeof(DEVMODEW));
        pd->hDevNames = namesOf(*p, true);
        if (pd->Flags & PD_RETURNDC)
            pd->hDC = CreateDCW(p->driver.c_str(), p->device.c_str(), p->port.c_str(), &*dm);
        return TRUE;
    }
    // The printer named by the caller comes first; one that is no longer listed falls back to the
    // default instead of failing.
    std::optional<Printer> shown = heldPrinter(pd->hDevNames);
    if (!shown)
        shown = defaultPrinter();
    if (!shown)
        return fail(PDERR_NODEFAULTPRN);
    std::optional<DEVMODEW> settings = heldSettings(pd->hDevMode);
    vx::ui::Shown record{vx::ui::Shown::Kind::PrintDialog, {}, {}, {}, {}, {},
        {shown->device, pd->Flags, pd->nFromPage, pd->nToPage, pd->nMinPage, pd->nMaxPage,
            settings && (pd->Flags & PD_USEDEVMODECOPIESANDCOLLATE)
                ? static_cast<WORD>(settings->dmCopies)
                : pd->nCopies}};
    // Recorded before the responder is looked for, so the dialog is on record even when nobody
    // answers it; that case then ends like a cancel.
    vx::ui::record(record);
    vx::ui::Responder* responder = vx::ui::responder();
    if (!responder)
        return FALSE;
    const vx::ui::PrintDialogAnswer answer = responder->printDialog(record.printDialog);
    if (!answer.ok)
        return FALSE;
    Printer chosen = *shown;
    if (!answer.printer.empty() && answer.printer != shown->device) {
        std::optional<Printer> other = listed(answer.printer);
        if (!other)
            return fail(PDERR_PRINTERNOTFOUND);
        chosen = *other;
        // The held settings belong to the printer shown first, so another choice drops them and
        // loads the chosen printer's own below.
        settings.reset();
    }
    if (!settings)
        settings = settingsOf(chosen);
    if (!settings)
        return fail(PDERR_PRINTERNOTFOUND);
    const WORD copies = answer.copies > 0 ? answer.copies : 1;
    // These flags carry the caller's request in and the answer out. They are cleared first so that
    // a PD_PAGENUMS from the caller does not survive an answer of all pages.
    pd->Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE);
    if (answer.range == PD_PAGENUMS && !(pd->Flags & PD_NOPAGENUMS)) {
        pd->Flags |= PD_PAGENUMS;
        pd->nFromPage = answer.fromPage;
        pd->nToPage = answer.toPage;
    } else if (answer.range == PD_SELECTION && !(pd->Flags & PD_NOSELECTION)) {
        pd->Flags |= PD_SELECTION;
    }
    if (answer.toFile && !(pd->Flags & (PD_DISABLEPRINTTOFILE | PD_HIDEPRINTTOFILE)))
        pd->Flags |= PD_PRINTTOFILE;
    // The copies go to one place only, so they are not multiplied: an answer of 3 gives dmCopies 3
    // and nCopies 1 here, or nCopies 3 with dmCopies untouched below.
    if (pd->Flags & PD_USEDEVMODECOPIESANDCOLLATE) {
        settings->dmCopies = static_cast<short>(copies);
        settings->dmCollate = answer.collate ? 1 : 0;
        // Marks the fields as set; mergeDevMode takes only marked fields, so CreateDCW would
        // otherwise drop them.
        settings->dmFields |= DM_COPIES | DM_COLLATE;
        pd->nCopies = 1;
    } else {
        pd->nCopies = copies;
        if (answer.collate)
            pd->Flags |= PD_COLLATE;
    }
    replace(&pd->hDevMode, globalOf(&*settings, sizeof(DEVMODEW)));
    replace(&pd->hDevNames, namesOf(chosen, false));
    pd->hDC = nullptr;
    if (pd->Flags & PD_RETURNDC)
        pd->hDC = CreateDCW(
            chosen.driver.c_str(), chosen.device.c_str(), chosen.port.c_str(), &*settings);
    return TRUE;
}
