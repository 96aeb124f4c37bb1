#pragma once
// What the report window asks of the control interface (making a report
// known, the private messages whose bodies are the interface's operations,
// Modify and Describe), installed into the window's hooks, and the host's
// events and the moves of the current cell, put into the report's port.

struct RFReportPort;

void rfRegisterWindowInterface();
// Fills the port's slots of the host's events and the moves of the cell.
void rfFillWindowEventSlots(RFReportPort& port);
