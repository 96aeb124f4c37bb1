#pragma once
// The engine's report port: filled once from the control interface, the
// report window and the report object, and put on every report the engine
// makes or attaches (engine/base/report_port.h).

void rfRegisterReportPort();
