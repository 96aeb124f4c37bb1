#pragma once
// RFReportflowCtrl: the control object of one report window.  Its
// dispatcher answers the standard window messages and the private message
// interface (engine/base/window_messages.h) inside the trap that rfWinProc sets;
// its handlers paint, size, take the focus, run timers and turn the mouse
// and the keys into moves of the current cell, drags and host events.  It
// also keeps what the view and the input need between messages.

#include <cstdint>

#include "engine/base/window_messages.h"
#include "engine/window/window_ctrl.h"
#include "platform/gdi/gdi.h"

class RFReportflow;
class RFReportView;
struct RFReportRecord;
struct RFObjectRecord;

// Window timers: the clock list's, the auto-scroll's, and the first of the
// controls' own.
inline constexpr UINT_PTR RF_TIMER_CLOCK = 1;
inline constexpr UINT_PTR RF_TIMER_AUTOSCROLL = 2;
inline constexpr UINT_PTR RF_TIMER_CONTROLS = 100;

// Drag kinds under the pointer: 1 to 9 object handles, 10 a row's height,
// 11 to 14 the preview margins.  A handle names the edges it moves; the
// ninth moves the whole control.
inline constexpr int16_t RF_DRAG_TOP = 1;
inline constexpr int16_t RF_DRAG_TOP_LEFT = 2;
inline constexpr int16_t RF_DRAG_TOP_RIGHT = 3;
inline constexpr int16_t RF_DRAG_LEFT = 4;
inline constexpr int16_t RF_DRAG_RIGHT = 5;
inline constexpr int16_t RF_DRAG_BOTTOM = 6;
inline constexpr int16_t RF_DRAG_BOTTOM_LEFT = 7;
inline constexpr int16_t RF_DRAG_BOTTOM_RIGHT = 8;
inline constexpr int16_t RF_DRAG_MOVE = 9;
inline constexpr int16_t RF_DRAG_ROW_HEIGHT = 10;
// The margin guides of the print preview's rulers: left, right, top, bottom.
inline constexpr int16_t RF_DRAG_GUIDE_LEFT = 11;
inline constexpr int16_t RF_DRAG_GUIDE_BOTTOM = 14;
inline bool rfIsGuideDrag(int16_t kind)
{
    return kind >= RF_DRAG_GUIDE_LEFT && kind <= RF_DRAG_GUIDE_BOTTOM;
}

// What the view keeps between messages.
struct RFViewState {
    int32_t hLineStep = 10;
    int32_t vLineStep = 10;
    int32_t pageWidth[2] = {0, 0};  // of the left (or only) and the right pane
    bool vBarShown = false;
    bool hRangeSet = false;
    bool layingOutBars = false;
    int32_t dragBar = -1;   // the split drag bar last drawn
    HWND children[5] = {};  // split scrolling: bars 1, 2, 3, split box 4, size box 5
    HCURSOR splitCursor = nullptr;
    HWND scrollTip = nullptr;  // the page shown while the preview's thumb is dragged
};

// The object being sized with the mouse and where the drag started.
struct RFSizingBlock {
    int32_t startX;
    int32_t startY;
    int32_t row;
    RECT start;  // the object in window pixels at the start
    RECT drawn;  // the frame last drawn
    bool hasFrame;
    int16_t deltas[4];  // left, top, right, bottom
};

// What the input keeps between messages.
struct RFInputState {
    LONG lastTime = 0;
    int32_t pointerRow = -1;  // from 1, -1 none
    RFObjectRecord* pointerObject = nullptr;
    int16_t focusPane = 0;  // 1 when the current item lies in the right pane of a split view
    // The button held down with the mouse (the report's current button
    // while it is held), null when none.
    RFObjectRecord* pressedButton = nullptr;
    bool captured = false;
    bool splitDrag = false;
    int16_t dragKind = 0;
    // The row height drag.
    int32_t resizeRow = -1;
    int32_t resizeStartY = 0;
    int32_t resizeLastY = 0;
    bool noLineYet = false;
    // The object sizing drag.
    RFObjectRecord* sizedObject = nullptr;
    RFSizingBlock* sizing = nullptr;
    bool autoScroll = false;
    // A press may start a cell selection drag; one is under way.
    bool selectionAllowed = true;
    bool selectionDrag = false;
    bool systemKeyUsed = false;
    WCHAR systemKey = 0;
    DWORD clockTick = 0;         // the clock list's last run
    int32_t wheelRemainder = 0;  // the part of a wheel notch not yet used
    // The print preview's margin drag: the guide line last drawn.
    bool guideLineDrawn = false;
    int32_t guideLine = 0;
};

class RFReportflowCtrl : public RFCtrl {
public:
    RFReportflowCtrl() = default;
    ~RFReportflowCtrl() override;

    LRESULT Create(HWND window, const CREATESTRUCTW* create) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        return Dispatch(msg, wParam, lParam);
    }
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
    // Links control, record, report object and view service as the create
    // operation does, and makes sure the row buffers exist.
    void Attach(HWND window, RFReportRecord* record);

    RFReportRecord* Record() const { return record_; }
    RFReportflow* Report() const { return report_; }
    RFViewState& View() { return view_; }
    RFInputState& Input() { return input_; }

    // Painting, sizing, focus and timers.
    LRESULT OnPaint(HDC dc, const RECT* rect);
    static int32_t EraseBackground(RFReportRecord* record, HDC dc, const RECT* rect);
    void RedrawFocus();
    LRESULT HideEditField();
    LRESULT OnSize(WPARAM type, int32_t width, int32_t height);
    LRESULT OnMove();
    LRESULT OnSetFocus(HWND previous);
    LRESULT OnKillFocus(HWND next);
    LRESULT OnEnable(BOOL enable);
    LRESULT OnSetRedraw(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimer(UINT_PTR id);
    LRESULT OnCtlColor(UINT msg, HDC dc, HWND child);
    LRESULT OnPalette(UINT msg, HWND from);
    static void BroadcastToChildren(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

    // Input.
    LRESULT OnLButtonDown(int32_t x, int32_t y, WPARAM keys);
    LRESULT OnLButtonUp(int32_t x, int32_t y);
    LRESULT OnLButtonDblClk(int32_t x, int32_t y);
    LRESULT OnMouseMove(int32_t x, int32_t y, WPARAM keys);
    LRESULT OnRButtonDown(int32_t x, int32_t y);
    LRESULT OnKeyDown(WPARAM key, LPARAM lParam);
    LRESULT KeyHandler(WPARAM key, LPARAM lParam);
    LRESULT OnChar(WPARAM character, LPARAM lParam);
    LRESULT OnSysChar(WPARAM character, LPARAM lParam);
    // 1 when a column or a button took the character as its accelerator.
    int32_t Accelerator(WCHAR character);
    LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
    int32_t RunButtonAction(RFObjectRecord* button);
    // The report's current button and its row (from 0; -1 for none), kept
    // in the report's output state for the painter.
    void SetCurrentButton(RFObjectRecord* button, int32_t row);
    RFObjectRecord* CurrentButton() const;
    int32_t CurrentButtonRow() const;
    // Whether the held button is drawn pushed (the pointer is on it).
    void SetButtonPushed(bool pushed);
    bool ButtonPushed() const;
    // Applies a Modify text and leaves "reportflow.syntax.modified" as it was.
    void ModifyKeepingSyntaxModified(const WCHAR* text);

    // Row height and object sizing with the mouse.
    void RowResizeStart(int32_t x, int32_t y, int32_t row);
    // Print preview's margin guides dragged on the rulers (drag kinds
    // RF_DRAG_GUIDE_LEFT to RF_DRAG_GUIDE_BOTTOM): the line that follows
    // the pointer, and the new margin where the button was released.
    void MarginDragTo(int32_t x, int32_t y);
    void MarginDragEnd(int32_t x, int32_t y);
    void RowResizeDrag(int32_t x, int32_t y);
    void RowResizeEnd(int32_t x, int32_t y);
    void ObjectSizeStart(int32_t x, int32_t y, int32_t row);
    void ObjectSizeDrag(int32_t x, int32_t y);
    void ObjectSizeEnd(int32_t x, int32_t y);
    static void DrawSizingFrame(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Clicks on the tree presentation: true when the press hit a node's
    // expand or collapse button (toggled unless the host refused).  After
    // any other press: one that focused a column takes the selection off
    // the tree, one in a node's rows selects the node when the tree lets
    // the mouse select nodes.
    bool TreeButtonClick(int32_t x, int32_t y);
    void TreeNodeClick(int32_t y, bool columnFocused);

    // Whether the host program is the dialog editor (the module of the
    // top-level window's class is "dlgedit.exe").
    bool IsHostDialogEditor() const;

    // 1309, 1311, 1328, 1339 to 1342, 1359, 1361 and 1363; 0 for others.
    LRESULT SecondaryDispatch(UINT msg, WPARAM wParam, LPARAM lParam);
    // Sets the pointer shape for a client point; the cursor set.
    HCURSOR SetPointerShape(int32_t x, int32_t y);

private:
    // The standard window messages by group: the window's own state
    // (lifetime, size, focus, painting) and input (keys, mouse, scrolling).
    LRESULT WindowStateMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT InputMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT MouseMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT PrivateMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
    // A button's action by number; the action's answer.  Cancel (3), sort or
    // filter (8, 9), row insert and delete (10 to 12), update (13), save,
    // print and preview (14 to 17) and query mode (18 to 20) each have their
    // own.
    int32_t PerformButtonAction(int32_t action, int32_t target);
    int32_t CancelButtonAction();
    int32_t SortFilterButtonAction(bool sort);
    int32_t RowButtonAction(int32_t action, int32_t target);
    int32_t UpdateButtonAction();
    int32_t OutputButtonAction(int32_t action);
    void QueryButtonAction(int32_t action);
    void ReleaseCaptureState();
    // Ends a cell selection drag under way.
    void EndSelectionDrag();

    RFReportRecord* record_ = nullptr;
    RFReportflow* report_ = nullptr;
    RFReportView* viewService_ = nullptr;
    RFViewState view_;
    RFInputState input_;
    HANDLE hostDrawingObject_ = nullptr;
};

// The control object of a report window's record, or null.
RFReportflowCtrl* rfControlOf(const RFReportRecord* record);
