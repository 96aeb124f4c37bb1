#pragma once
// The graph engine's registration: the operations through which the report
// engine's graph controls make and feed their graphs, and the painter's
// drawing of a graph control, filled from the graph engine's function
// interface.  rfRegisterExport calls it.

void rfRegisterGraphService();
