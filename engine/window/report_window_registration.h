#pragma once
// The report window's registration: its view service and its window
// classes.

void rfRegisterReportWindow();
