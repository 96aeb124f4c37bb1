/*
 * Gives the controls and the code that uses them one set of numbers and records to talk in. A
 * style goes into the window's style word, a message travels to the control's window procedure,
 * and a notification comes back to the parent as a small code or as a record that begins with
 * NMHDR. Style bits, message numbers and notification codes repeat from one control to another, so
 * a number has a meaning only together with the class of window it belongs to. Nearly all of it is
 * constants and plain records; setTabImageDrawer is the one function declared.
 */
#pragma once
// Styles, messages and notifications of the system controls: "edit",
// "STATIC", "BUTTON", "LISTBOX", "COMBOBOX" and "SCROLLBAR".

#include "platform/kernel/time.h"
#include "platform/window/scroll_bar.h"
#include "platform/window/window.h"

// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
// The answers are separate bits joined with |. A default push button, for example, answers
// DLGC_BUTTON | DLGC_DEFPUSHBUTTON, which is 0x2010, so a caller tests single bits with & and does
// not compare the whole answer.
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Edit control.
inline constexpr DWORD ES_LEFT = 0x0000;
// ES_LEFT is zero and cannot be tested with &; text is left-aligned when neither this bit nor
// ES_RIGHT is set.
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;

inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_GETRECT = 0x00B2;
inline constexpr UINT EM_SETRECT = 0x00B3;
inline constexpr UINT EM_SETRECTNP = 0x00B4;
inline constexpr UINT EM_SCROLL = 0x00B5;
inline constexpr UINT EM_LINESCROLL = 0x00B6;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LINEINDEX = 0x00BB;
inline constexpr UINT EM_LINELENGTH = 0x00C1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_GETLINE = 0x00C4;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
// The same number as EM_LIMITTEXT under a second name. A switch can have a case for only one of
// the two, because duplicate case values do not compile.
inline constexpr UINT EM_SETLIMITTEXT = 0x00C5;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr UINT EM_SETMARGINS = 0x00D3;
inline constexpr UINT EM_GETMARGINS = 0x00D4;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
inline constexpr UINT EM_POSFROMCHAR = 0x00D6;
inline constexpr UINT EM_CHARFROMPOS = 0x00D7;

inline constexpr WPARAM EC_LEFTMARGIN = 0x0001;
inline constexpr WPARAM EC_RIGHTMARGIN = 0x0002;
// Has the bits of both EC_LEFTMARGIN and EC_RIGHTMARGIN set, so code that must tell it apart has
// to compare the whole value before it tests the single bits.
inline constexpr WPARAM EC_USEFONTINFO = 0xFFFF;

// These codes are WORDs because WM_COMMAND carries them in the high word of wParam, beside the
// control's id in the low word.
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_ERRSPACE = 0x0500;
inline constexpr WORD EN_MAXTEXT = 0x0501;
inline constexpr WORD EN_HSCROLL = 0x0601;
inline constexpr WORD EN_VSCROLL = 0x0602;

// Static control.
inline constexpr DWORD SS_LEFT = 0x0000;
// The static control's types up to SS_ETCHEDHORZ are values, not bits: SS_ICON is 3, which is also
// SS_CENTER | SS_RIGHT. Mask the style with SS_TYPEMASK and compare the result with ==.
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_BLACKRECT = 0x0004;
inline constexpr DWORD SS_GRAYRECT = 0x0005;
inline constexpr DWORD SS_WHITERECT = 0x0006;
inline constexpr DWORD SS_BLACKFRAME = 0x0007;
inline constexpr DWORD SS_GRAYFRAME = 0x0008;
inline constexpr DWORD SS_WHITEFRAME = 0x0009;
inline constexpr DWORD SS_SIMPLE = 0x000B;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
inline constexpr DWORD SS_OWNERDRAW = 0x000D;
inline constexpr DWORD SS_BITMAP = 0x000E;
inline constexpr DWORD SS_ETCHEDHORZ = 0x0010;
inline constexpr DWORD SS_TYPEMASK = 0x001F;
// From here on the static styles are true flags. They lie above the five bits of SS_TYPEMASK, so
// they can be added to a type without changing it: 0x0203 is still SS_ICON, with SS_CENTERIMAGE.
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD SS_NOTIFY = 0x0100;
inline constexpr DWORD SS_CENTERIMAGE = 0x0200;
inline constexpr DWORD SS_SUNKEN = 0x1000;

inline constexpr UINT STM_SETICON = 0x0170;
inline constexpr UINT STM_GETICON = 0x0171;
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;
// Zero is also the value of BN_CLICKED, so a parent has to look at the control's id or handle to
// know what kind of control was clicked.
inline constexpr WORD STN_CLICKED = 0;
inline constexpr WORD STN_DBLCLK = 1;

// Button.
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
// The button kinds are values as well. BS_AUTOCHECKBOX is 3 and so contains the bits of both
// BS_DEFPUSHBUTTON and BS_CHECKBOX; testing a kind with & would give false matches.
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_RADIOBUTTON = 0x0004;
inline constexpr DWORD BS_3STATE = 0x0005;
inline constexpr DWORD BS_AUTO3STATE = 0x0006;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
// Cuts the kind out of the style word: 0x0023 & 0x000F is 3, an automatic check box, while
// BS_LEFTTEXT (0x0020) falls outside the mask.
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD BS_LEFTTEXT = 0x0020;

inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;

inline constexpr WPARAM BST_UNCHECKED = 0x0000;
inline constexpr WPARAM BST_CHECKED = 0x0001;
inline constexpr WPARAM BST_INDETERMINATE = 0x0002;
// The check state takes the values 0 to 2 in the two lowest bits, and this bit and BST_FOCUS sit
// above them. BM_GETSTATE can therefore answer all three at once: checked with the focus is 1 | 8,
// or 9.
inline constexpr LRESULT BST_PUSHED = 0x0004;
inline constexpr LRESULT BST_FOCUS = 0x0008;
inline constexpr WORD BN_CLICKED = 0;

// List box.
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_NOREDRAW = 0x0004;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_USETABSTOPS = 0x0080;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
inline constexpr DWORD LBS_NOSEL = 0x4000;

inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETSEL = 0x0185;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETSEL = 0x0187;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_SELECTSTRING = 0x018C;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_FINDSTRING = 0x018F;
inline constexpr UINT LB_GETSELCOUNT = 0x0190;
inline constexpr UINT LB_GETSELITEMS = 0x0191;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMRECT = 0x0198;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_SETCARETINDEX = 0x019E;
inline constexpr UINT LB_GETCARETINDEX = 0x019F;
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr UINT LB_ITEMFROMPOINT = 0x01A9;
inline constexpr LRESULT LB_OKAY = 0;
// Failures are negative because zero is a good answer: it is the index of the first item and also
// LB_OKAY. Test a result with < 0, not for being zero.
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT LB_ERRSPACE = -2;

// As a WORD this is 0xFFFE. It does not compare equal to LB_ERRSPACE, which stays -2 in a wider
// signed type.
inline constexpr WORD LBN_ERRSPACE = static_cast<WORD>(-2);
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD LBN_SELCANCEL = 3;
inline constexpr WORD LBN_SETFOCUS = 4;
inline constexpr WORD LBN_KILLFOCUS = 5;

// Combo box.
inline constexpr DWORD CBS_SIMPLE = 0x0001;
// The two lowest bits hold one of three kinds. CBS_DROPDOWNLIST is 3 and contains this bit too, so
// mask with 0x3 and compare; `style & CBS_DROPDOWN` is also true for a drop-down list.
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;

inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SELECTSTRING = 0x014D;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
inline constexpr LRESULT CB_OKAY = 0;
inline constexpr LRESULT CB_ERR = -1;
inline constexpr LRESULT CB_ERRSPACE = -2;

inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_DBLCLK = 2;
// The focus codes are one lower than the list box's (LBN_SETFOCUS is 4, which here means
// CBN_KILLFOCUS), so a handler shared by both controls cannot use one set of names.
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_EDITCHANGE = 5;
inline constexpr WORD CBN_EDITUPDATE = 6;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;
inline constexpr WORD CBN_SELENDOK = 9;
inline constexpr WORD CBN_SELENDCANCEL = 10;

// Notifications through WM_NOTIFY.
struct NMHDR {
    // The records for single notifications, such as NMSELCHANGE, start with this header. A
    // receiver can thus read any of them as NMHDR first, and cast to the larger record once it
    // knows the sender and the code.
    HWND hwndFrom;
    UINT_PTR idFrom;
    // Unsigned, while the common controls number their codes downward from zero; compare it with
    // the constants below, which are already cast to UINT.
    UINT code;
};

// Tab control ("SysTabControl32").  Its item record is the tab item
// followed by eight words of the owner's own: word 13 (extra[6]) is read
// and written with TCIF_EXTRA13, word 14 (extra[7]) with TCIF_EXTRA14,
// all eight with TCIF_PARAM.
inline constexpr UINT TCIF_TEXT = 0x0001;
// The TCIF values are bits for the record's mask and name the fields that a get or set deals with,
// so several can be joined in one call.
inline constexpr UINT TCIF_IMAGE = 0x0002;
inline constexpr UINT TCIF_PARAM = 0x0008;
inline constexpr UINT TCIF_STATE = 0x0010;
inline constexpr UINT TCIF_EXTRA14 = 0x0200;
inline constexpr UINT TCIF_EXTRA13 = 0x0400;

struct TCITEMW {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    // Words are counted from zero with 32-bit pointers: the seven fields above are words 0 to 6,
    // extra[0] is word 7, and extra[6] and extra[7] are words 13 and 14, as in the names of the
    // two flags.
    DWORD extra[8];
};

inline constexpr UINT TCM_GETIMAGELIST = 0x1302;
inline constexpr UINT TCM_SETIMAGELIST = 0x1303;
inline constexpr UINT TCM_GETITEMCOUNT = 0x1304;
inline constexpr UINT TCM_DELETEITEM = 0x1308;
inline constexpr UINT TCM_DELETEALLITEMS = 0x1309;
inline constexpr UINT TCM_GETITEMRECT = 0x130A;
inline constexpr UINT TCM_GETCURSEL = 0x130B;
inline constexpr UINT TCM_SETCURSEL = 0x130C;
// The bytes of the owner's own data per item: at most the value and the eight words.
inline constexpr UINT TCM_SETITEMEXTRA = 0x130E;
inline constexpr UINT TCM_ADJUSTRECT = 0x1328;
inline constexpr UINT TCM_GETITEMW = 0x133C;
inline constexpr UINT TCM_SETITEMW = 0x133D;
inline constexpr UINT TCM_INSERTITEMW = 0x133E;

// The tab control draws an item's image (16 by 16 pixels, before the text)
// from the list given with TCM_SETIMAGELIST through this function, which
// the owner of the image lists installs; without one the tabs show text.
using TabImageDrawer = BOOL (*)(LPARAM list, int index, HDC dc, int x, int y);
namespace vx::window {
// Takes a plain function pointer, so a lambda can be given only if it captures nothing. The image
// list arrives as an LPARAM, which keeps its type out of this header.
void setTabImageDrawer(TabImageDrawer draw);
}  // namespace vx::window

// The cast wraps the negative number around: -551 becomes 0xFFFFFDD9, the form in which
// NMHDR::code holds it.
inline constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
inline constexpr UINT TCN_SELCHANGING = static_cast<UINT>(-552);

// Date picker ("SysDateTimePick32") and its month calendar
// ("SysMonthCal32").  F4 (or Alt+Down) in the picker opens the month
// calendar in a popup; the arrow keys move its day (Up and Down a week,
// Page Up and Page Down a month), Enter or a click on a day takes the date
// (DTN_DATETIMECHANGE), and the picker closes the calendar (DTN_CLOSEUP)
// after a pick and on Escape.
inline constexpr DWORD DTS_RIGHTALIGN = 0x0020;
// Success is zero here, so `if (flags)` is true when there is no date; compare with GDT_VALID by
// name.
inline constexpr DWORD GDT_VALID = 0;
inline constexpr DWORD GDT_NONE = 1;

inline constexpr UINT DTM_GETSYSTEMTIME = 0x1001;
inline constexpr UINT DTM_SETSYSTEMTIME = 0x1002;
inline constexpr UINT DTM_SETMCCOLOR = 0x1006;
inline constexpr UINT DTM_GETMCCOLOR = 0x1007;
inline constexpr UINT DTM_GETMONTHCAL = 0x1008;

// The month calendar uses the same numbers as the picker: 0x1001 is MCM_GETCURSEL here and
// DTM_GETSYSTEMTIME above. A message sent to the wrong one of the two windows is taken for another
// request, not refused.
inline constexpr UINT MCM_GETCURSEL = 0x1001;
inline constexpr UINT MCM_SETCURSEL = 0x1002;
inline constexpr UINT MCM_SETCOLOR = 0x100A;
inline constexpr UINT MCM_GETCOLOR = 0x100B;

// The colours of the month calendar.
inline constexpr int MCSC_BACKGROUND = 0;
inline constexpr int MCSC_TEXT = 1;
inline constexpr int MCSC_TITLEBK = 2;
inline constexpr int MCSC_TITLETEXT = 3;
inline constexpr int MCSC_MONTHBK = 4;
inline constexpr int MCSC_TRAILINGTEXT = 5;
// One more than the last colour index, which makes it the size for an array of the colours; valid
// indexes are 0 to 5.
inline constexpr int MCSC_COUNT = 6;

inline constexpr UINT DTN_DATETIMECHANGE = static_cast<UINT>(-759);
inline constexpr UINT DTN_DROPDOWN = static_cast<UINT>(-754);
inline constexpr UINT DTN_CLOSEUP = static_cast<UINT>(-753);
inline constexpr UINT MCN_SELECT = static_cast<UINT>(-746);

struct NMSELCHANGE {
    // Has to stay the first member, or the record could no longer be read through a pointer to
    // NMHDR.
    NMHDR nmhdr;
    SYSTEMTIME stSelStart;
    SYSTEMTIME stSelEnd;
};

struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    // GDT_VALID or GDT_NONE. Look at it before st, which holds a date only for GDT_VALID.
    DWORD dwFlags;
    SYSTEMTIME st;
};
