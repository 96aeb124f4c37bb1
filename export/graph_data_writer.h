#pragma once
// The graph engine's data writer over the save-as writers: a graph's
// export writes its records through the writer of the save-as type asked
// for.  Installed by the export layer's registration.

#include <memory>

#include "graph/data_writer.h"

std::unique_ptr<BGRDataWriter> rfCreateGraphDataWriter(int32_t type);
