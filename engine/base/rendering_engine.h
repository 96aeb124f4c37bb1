#pragma once
// RFRenderingEngine: the report's output engine on the screen, kept in the
// report record.  The painter draws its plain text through it, and the
// report's row operations, views and requests repaint the report window
// through it (invalidate a part, then update).  The engine declares the
// interface; the save-as layer makes the screen renderer, through the
// factory its registration installs (rfRegisterExport), when a report is
// set up without a window and when a report window's control is created.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"

struct RFReportRecord;

class RFRenderingEngine {
public:
    virtual ~RFRenderingEngine() = default;

    // Draws `count` characters of `text` (-1: up to its terminator) in the
    // rectangle, tabs expanded one character wide; the text itself is not
    // changed.  The result of the drawing (the text's height), 0 on
    // failure.
    virtual int32_t drawText(HDC dc, const WCHAR* text, int32_t count, RECT* rect, UINT format) = 0;
    // The engine's own work; the screen's has none and answers 0.
    virtual int32_t run() = 0;
    // Invalidates a rectangle of the window (null: the whole client area):
    // 1, or 0 when the window refused.
    virtual int32_t invalidate(HWND window, const RECT* rect, BOOL erase) = 0;
    // Forgets the engine's state: 0.
    virtual int32_t reset() = 0;
    // Paints what is invalid of the window now: 1, or 0 when it refused.
    virtual int32_t update(HWND window) = 0;
};

// The maker of a report's screen renderer (null when memory runs out).
using RFScreenRendererFactory = RFRenderingEngine* (*)(RFReportRecord* report);
void rfSetScreenRendererFactory(RFScreenRendererFactory factory);
RFScreenRendererFactory rfScreenRendererFactory();

// Gives the report a new screen renderer, replacing the one it had.  A
// program that did not register the save-as layer stops here with a message
// that names the call.
void rfMakeScreenRenderer(RFReportRecord* report);
// Destroys the report's screen renderer (nothing when it has none).
void rfFreeScreenRenderer(RFReportRecord* report);
// The report's renderer, made when the report has none yet.
RFRenderingEngine& rfRendererOf(RFReportRecord* report);

// The repaints of the report window through the renderer: a rectangle
// (null: all) invalidated, and the window updated.  Both do nothing for a
// report without window handle.
void rfInvalidateReport(RFReportRecord* report, const RECT* rect, BOOL erase);
void rfUpdateReport(RFReportRecord* report);
// Both: the whole window invalidated and updated at once.
void rfRepaintReport(RFReportRecord* report, BOOL erase);
