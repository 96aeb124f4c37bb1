#pragma once
// Installs the grid in the folders below it: the grid service's factory,
// the column list's build at every reset of a grid-like report (after the
// reset step installed before it), the list's release with the report and
// the window's scroll by columns.

void rfRegisterGrid();
