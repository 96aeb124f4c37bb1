#pragma once
// Installs the nested-report service in the folders below it: the layout
// pass's slots for report controls, the painter's drawing slot, the height
// of an autosizing report control, and the release of a report's children.

void rfRegisterNestedReports();
