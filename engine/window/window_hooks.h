#pragma once
// What the report window asks of the control interface, which sits above
// it: the events to the host with their argument words, the current cell,
// the private messages whose bodies are the control interface's operations,
// and the loading of a report from an object library.  The composition root
// installs them; until then a window sends no events and has no current
// cell.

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
    // Whether the host enabled the event.
    bool (*enabled)(RFReportRecord* report, int32_t code);
    // Sends an enabled event with its argument words (texts as pointers):
    // the host's answer, 0 when the event is off or nobody receives it.  A
    // host that destroys the report raises RFReportGone to the trap.
    int32_t (*notify)(RFReportRecord* report, int32_t code, const intptr_t* args, int32_t count);
    // The current row (from 0, -1 none) and column (from 1, 0 none).
    int32_t (*currentRow)(RFReportRecord* report);
    int32_t (*currentColumn)(RFReportRecord* report);
    // Moves the current cell (row from 0; column 0 keeps the column): event
    // 2050 asks first when the row changes and 2048 follows; false when the
    // host refused.
    bool (*moveTo)(RFReportRecord* report, int32_t row, int32_t column);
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

// The forms the window uses: an event off, or without hooks, answers 0.
bool rfWindowEventOn(RFReportRecord* report, int32_t code);
int32_t rfWindowEvent(RFReportRecord* report, int32_t code, std::initializer_list<intptr_t> args);
int32_t rfWindowCurrentRow(RFReportRecord* report);
int32_t rfWindowCurrentColumn(RFReportRecord* report);
bool rfWindowMoveTo(RFReportRecord* report, int32_t row, int32_t column);
