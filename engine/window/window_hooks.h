#pragma once
// What the report window asks of the control interface, which sits above
// it: making a report known to it, the Modify and Describe texts, the
// private messages whose bodies are the control interface's operations,
// and the loading of a report from an object library.  The composition root
// installs them.  The events to the host and the moves of the current cell
// go through the report's port (engine/base/report_port.h).

#include <cstdint>
#include <initializer_list>

#include "platform/base/types.h"

struct RFReportRecord;

struct RFWindowHooks {
    // Makes the report known to the control interface (its event masks all
    // on); called when the window is created.
    void (*attach)(RFReportRecord* report);
    // Makes a data-only report ready without a window.
    void (*prepareWindowless)(RFReportRecord* report);
    // Applies a Modify text: null, or the error text (the report's memory,
    // which the caller frees).
    WCHAR* (*modify)(RFReportRecord* report, const WCHAR* text);
    // The answer to a Describe text, freed as above.
    WCHAR* (*describe)(RFReportRecord* report, const WCHAR* text);
    // The private messages served by the control interface: true when
    // `msg` is one of them, with its answer in *result.
    bool (*message)(
        RFReportRecord* report, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Loads the report `object` of the object library `library` into a
    // record of its own (trusted as a local program's own report or not);
    // null when it cannot be read.
    RFReportRecord* (*loadLibrary)(const WCHAR* library, const WCHAR* object, bool trusted);
    // Ends an open retrieve on the report's transaction (its statement is
    // closed): 1, a negative code when the transaction reported an error or
    // there is none.
    int32_t (*releaseTransaction)(RFReportRecord* report);
};

void rfSetWindowHooks(const RFWindowHooks& hooks);
const RFWindowHooks& rfWindowHooks();

// The forms the window uses, through the report's port: an event off
// answers 0.
bool rfWindowEventOn(RFReportRecord* report, int32_t code);
int32_t rfWindowEvent(RFReportRecord* report, int32_t code, std::initializer_list<intptr_t> args);
bool rfWindowMoveTo(RFReportRecord* report, int32_t row, int32_t column);
