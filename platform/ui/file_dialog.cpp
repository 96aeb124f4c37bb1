/*
 * Runs an open or save request without drawing a file browser: the request is turned into a
 * description, recorded, and put to the responder, whose answer is written back into the caller's
 * structure. Both entry points share one routine and differ only in a save flag. A hook dialog,
 * when asked for, lives for the length of that routine, so it is destroyed on every return path.
 * Failures leave a common dialog error code; a cancel leaves it at zero.
 */
#include "platform/ui/file_dialog.h"

#include <string>
#include <vector>

#include "platform/kernel/path_name.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/dialog.h"
#include "platform/ui/responder.h"

namespace {

bool isSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// Gives the index just past the last separator: 3 for "/d/a.txt", 0 without a separator, and the
// full length when the path ends in one, which fullPath relies on to reject a path with no name.
size_t nameStart(const std::u16string& path)
{
    const size_t last = path.find_last_of(u"/\\");
    return last == std::u16string::npos ? 0 : last + 1;
}

vx::ui::FileDialogShown describe(const OPENFILENAMEW& ofn, bool save)
{
    vx::ui::FileDialogShown shown;
    shown.save = save;
    shown.title = ofn.lpstrTitle ? ofn.lpstrTitle : (save ? u"Save As" : u"Open");
    for (const WCHAR* p = ofn.lpstrFilter; p && *p;) {
        std::u16string description(p);
        p += description.size() + 1;
        std::u16string pattern(p);
        // An empty pattern leaves p on its own terminator, so the loop ends there instead of
        // stepping past the end of the list.
        p += pattern.size() + (*p ? 1 : 0);
        shown.filter.emplace_back(std::move(description), std::move(pattern));
    }
    shown.filterIndex = ofn.nFilterIndex;
    if (ofn.lpstrInitialDir)
        shown.initialDirectory = ofn.lpstrInitialDir;
    std::u16string name;
    // The bound matters because the caller's buffer need not hold a terminator.
    for (DWORD i = 0; i < ofn.nMaxFile && ofn.lpstrFile[i]; ++i)
        name += ofn.lpstrFile[i];
    shown.fileName = std::move(name);
    if (ofn.lpstrDefExt)
        shown.defaultExtension = ofn.lpstrDefExt;
    shown.flags = ofn.Flags;
    return shown;
}

// The full path of a chosen name: a relative one is taken in the initial
// directory; the default extension goes on a name without one.
bool fullPath(const vx::ui::FileDialogShown& shown, std::u16string name, std::u16string& out)
{
    if (!name.empty() && !isSeparator(name[0]) && !shown.initialDirectory.empty())
        name = shown.initialDirectory + u"/" + name;
    // The search starts at the name so that a dot in a directory does not count: "/a.b/c" with
    // "txt" becomes "/a.b/c.txt".
    if (!shown.defaultExtension.empty() && name.find(u'.', nameStart(name)) == std::u16string::npos)
        name += u"." + shown.defaultExtension;
    WCHAR buffer[MAX_PATH];
    const DWORD n = GetFullPathNameW(name.c_str(), MAX_PATH, buffer, nullptr);
    // GetFullPathNameW returns 0 on failure and the size it needs when the buffer is too small, so
    // both cases are refused.
    if (n == 0 || n >= MAX_PATH)
        return false;
    out.assign(buffer, n);
    return nameStart(out) < out.size();
}

// The hook of the dialog being run on this thread, which the template's
// dialog procedure passes every message to.
thread_local LPOFNHOOKPROC t_hook = nullptr;

INT_PTR hookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return t_hook ? static_cast<INT_PTR>(t_hook(dialog, message, wParam, lParam)) : 0;
}

// The hook's template dialog for the length of one run.
class HookDialog {
public:
    explicit HookDialog(LPOPENFILENAMEW ofn) : ofn_(ofn), saved_(t_hook)
    {
        if (!(ofn->Flags & OFN_ENABLEHOOK) || !(ofn->Flags & OFN_ENABLETEMPLATE) || !ofn->lpfnHook)
            return;
        // Set before the dialog is made, since WM_INITDIALOG arrives during creation and must
        // already reach the hook.
        t_hook = ofn->lpfnHook;
        dialog_ = CreateDialogParamW(ofn->hInstance, ofn->lpTemplateName, ofn->hwndOwner, hookProc,
            reinterpret_cast<LPARAM>(ofn));
    }
    ~HookDialog()
    {
        // The window goes before t_hook is restored, so the hook still hears WM_DESTROY; the saved
        // value lets an outer run on this thread continue with its own hook.
        if (dialog_ && IsWindow(dialog_))
            DestroyWindow(dialog_);
        t_hook = saved_;
    }
    HookDialog(const HookDialog&) = delete;
    HookDialog& operator=(const HookDialog&) = delete;

    HWND get() const { return dialog_; }
    void notify(UINT code) const
    {
        if (!dialog_ || !IsWindow(dialog_))
            return;
        OFNOTIFYW notice{{dialog_, 0, code}, ofn_, ofn_->lpstrFile};
        SendMessageW(dialog_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
    }

private:
    LPOPENFILENAMEW ofn_;
    LPOFNHOOKPROC saved_;
    HWND dialog_ = nullptr;
};

BOOL fail(DWORD error)
{
    vx::ui::setCommonDialogError(error);
    return FALSE;
}

BOOL run(LPOPENFILENAMEW ofn, bool save)
{
    vx::ui::setCommonDialogError(0);
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEW))
        return fail(CDERR_STRUCTSIZE);
    if (!ofn->lpstrFile || ofn->nMaxFile == 0)
        return fail(CDERR_INITIALIZATION);
    const HookDialog hook(ofn);
    vx::ui::Shown shown{vx::ui::Shown::Kind::FileDialog, {}, {}, {}, describe(*ofn, save)};
    if (hook.get())
        shown.fileDialog.custom = vx::ui::describeDialog(hook.get());
    vx::ui::record(shown);
    vx::ui::Responder* responder = vx::ui::responder();
    if (!responder)
        return FALSE;
    const vx::ui::FileDialogAnswer answer = responder->fileDialog(shown.fileDialog);
    if (answer.paths.empty())
        return FALSE;
    // Filter indexes count from 1, so 0 or one beyond the list changes nothing. The new index is
    // stored before the notice because the hook reads it from there.
    if (answer.filterIndex > 0 && answer.filterIndex <= shown.fileDialog.filter.size() &&
        answer.filterIndex != ofn->nFilterIndex) {
        ofn->nFilterIndex = answer.filterIndex;
        hook.notify(CDN_TYPECHANGE);
    }
    if (hook.get())
        for (const vx::ui::DialogValue& value : answer.values)
            if (IsWindow(hook.get()))
                vx::ui::enterDialogValue(hook.get(), value);
    const bool multiple = !save && (ofn->Flags & OFN_ALLOWMULTISELECT) && answer.paths.size() > 1;
    std::vector<std::u16string> paths;
    for (size_t i = 0; i < (multiple ? answer.paths.size() : 1); ++i) {
        std::u16string path;
        if (!fullPath(shown.fileDialog, answer.paths[i], path))
            return fail(FNERR_INVALIDFILENAME);
        paths.push_back(std::move(path));
    }

    std::u16string result;
    WORD offset = 0;
    WORD extension = 0;
    if (!multiple) {
        result = paths[0];
        offset = static_cast<WORD>(nameStart(result));
        const size_t dot = result.rfind(u'.');
        // For "/d/a.txt" offset is 3 and extension 5; without a dot in the name, extension is the
        // index of the terminator.
        extension = static_cast<WORD>(
            dot != std::u16string::npos && dot >= offset ? dot + 1 : result.size());
        result += u'\0';
    } else {
        const size_t cut = nameStart(paths[0]);
        // Drops the trailing separator except for the root: "/d/a" gives "/d", while "/a" keeps
        // "/".
        const std::u16string directory = paths[0].substr(0, cut > 1 ? cut - 1 : cut);
        const bool explorer = ofn->Flags & OFN_EXPLORER;
        result = directory;
        for (const std::u16string& path : paths) {
            // The prefix test alone would accept "/d/e/f" beside "/d/a"; its name starts at 5
            // rather than 3, so the second test refuses it.
            if (path.compare(0, cut, paths[0], 0, cut) != 0 || nameStart(path) != cut)
                return fail(FNERR_INVALIDFILENAME);
            result += explorer ? u'\0' : u' ';
            result += path.substr(cut);
        }
        result += u'\0';
        if (explorer)
            result += u'\0';
        offset = static_cast<WORD>(directory.size() + 1);
    }
    // The size already counts the terminators, so it compares directly with the buffer's capacity.
    // The needed size is capped at 65535 to fit one WCHAR.
    if (result.size() > ofn->nMaxFile) {
        ofn->lpstrFile[0] = static_cast<WCHAR>(result.size() > 0xFFFF ? 0xFFFF : result.size());
        return fail(FNERR_BUFFERTOOSMALL);
    }
    result.copy(ofn->lpstrFile, result.size());
    ofn->nFileOffset = offset;
    ofn->nFileExtension = extension;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0 && !multiple) {
        const std::u16string title = paths[0].substr(offset);
        // A title that does not fit with its terminator is skipped without an error, leaving that
        // buffer untouched.
        if (title.size() < ofn->nMaxFileTitle) {
            title.copy(ofn->lpstrFileTitle, title.size());
            ofn->lpstrFileTitle[title.size()] = 0;
        }
    }
    // Sent last, so the hook finds the finished selection and offsets in the structure.
    hook.notify(CDN_FILEOK);
    return TRUE;
}

}  // namespace

BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn) { return run(ofn, false); }

BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn) { return run(ofn, true); }
