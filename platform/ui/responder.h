#pragma once
// The responder: what stands in for the person in front of the screen.  The
// host or a test installs one; message boxes, modal dialogs and popup menus
// show themselves to it and take its answer.  Everything shown is also
// recorded, so a test can assert the texts (a help file opened is only
// recorded).  Without a responder a message box answers its default button,
// a dialog (an open or save dialog too) is cancelled and a menu closes
// without a command.

#include <string>
#include <utility>
#include <vector>

#include "platform/base/types.h"

namespace vx::ui {

struct MessageBoxShown {
    std::u16string text;
    std::u16string caption;
    UINT style = 0;
};

struct ControlShown {
    std::u16string className;
    int id = 0;
    std::u16string text;
    DWORD style = 0;
    bool visible = true;
    int checked = 0;                    // BST_* of a check box or radio button
    bool focused = false;               // it has the keyboard focus
    std::vector<std::u16string> items;  // of a list box or combo box
    int selected = -1;                  // the selected item, -1 for none
};

struct DialogShown {
    uint32_t templateId = 0;  // 0 when the template is named
    std::u16string templateName;
    std::u16string caption;
    std::vector<ControlShown> controls;
};

struct MenuItemShown {
    UINT id = 0;
    std::u16string text;
    UINT flags = 0;                    // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_CHECKED ...
    std::vector<MenuItemShown> items;  // of a popup
};

struct MenuShown {
    std::vector<MenuItemShown> items;
};

// An open or save dialog: the filter is its (description, pattern) pairs;
// the filter index counts from 1.
struct FileDialogShown {
    bool save = false;
    std::u16string title;
    std::vector<std::pair<std::u16string, std::u16string>> filter;
    DWORD filterIndex = 0;
    std::u16string initialDirectory;
    std::u16string fileName;  // the name the dialog starts with
    std::u16string defaultExtension;
    DWORD flags = 0;     // OFN_*
    DialogShown custom;  // the hook's template dialog, when one runs
};

// A value the person types into a dialog's control (the text of an edit;
// "1" or "0" for a check box or radio button; the item text to select in a
// list or combo box), or a key pressed instead (a virtual key), with Shift
// and Ctrl held as given: it goes to control `id`, which gets the focus
// first, or for id 0 to the window that has the focus.
struct DialogValue {
    int id;
    std::u16string text;
    int key = 0;
    bool shift = false;
    bool control = false;
};

// The files the person chooses (several only where the dialog allows a
// multiple selection; relative names are taken in the initial directory),
// and the filter chosen (0 keeps it).  No file: the dialog is cancelled.
struct FileDialogAnswer {
    std::vector<std::u16string> paths;
    DWORD filterIndex = 0;
    // Values entered in the hook's template dialog (see DialogAnswer).
    std::vector<DialogValue> values;
};

// What the person does in a dialog: types values into its controls (the
// text of an edit; "1" or "0" for a check box or radio button; the item text
// to select in a list or combo box) or presses keys, then presses a button
// (0 none: the dialog is shown again).
struct DialogAnswer {
    using Value = DialogValue;
    std::vector<Value> values;
    int button = 2;  // IDCANCEL
};

// The Print dialog: the printer shown, the page numbers (the range the
// dialog allows is lowest to highest) and copies it starts with, and its
// PD_* flags.
struct PrintDialogShown {
    std::u16string printer;
    DWORD flags = 0;
    WORD fromPage = 0;
    WORD toPage = 0;
    WORD minPage = 0;
    WORD maxPage = 0;
    WORD copies = 1;
};

// What the person chooses: OK or not, a printer (empty keeps the one
// shown), the range (PD_ALLPAGES, PD_PAGENUMS or PD_SELECTION) with its
// pages, the copies, collation and print to file.
struct PrintDialogAnswer {
    bool ok = false;
    std::u16string printer;
    DWORD range = 0;
    WORD fromPage = 0;
    WORD toPage = 0;
    WORD copies = 1;
    bool collate = false;
    bool toFile = false;
};

class Responder {
public:
    virtual ~Responder() = default;
    // A button id of the box; 0 (or an id the box does not have) takes the default button.
    virtual int messageBox(const MessageBoxShown&) { return 0; }
    virtual DialogAnswer dialog(const DialogShown&) { return {}; }
    // A command id of the menu; 0 closes it without a command.
    virtual UINT menu(const MenuShown&) { return 0; }
    virtual FileDialogAnswer fileDialog(const FileDialogShown&) { return {}; }
    virtual PrintDialogAnswer printDialog(const PrintDialogShown&) { return {}; }
};

// Installs the responder (null: none); the caller keeps it alive.
void setResponder(Responder* responder);
Responder* responder();

// A help file opened at a topic (WinHelpW): the command (HELP_*) and the
// topic as text (a context number in digits, a keyword, or empty).
struct HelpShown {
    std::u16string file;
    UINT command = 0;
    std::u16string topic;
};

struct Shown {
    enum class Kind { MessageBox, Dialog, Menu, FileDialog, Help, PrintDialog };
    Kind kind;
    MessageBoxShown box;
    DialogShown dialog;
    MenuShown menu;
    FileDialogShown fileDialog;
    HelpShown help;
    PrintDialogShown printDialog;
};

// What was shown, oldest first (the last 256 showings).
const std::vector<Shown>& shownLog();
void clearShownLog();
void record(Shown shown);

}  // namespace vx::ui
