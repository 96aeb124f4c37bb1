#pragma once
// The rows a storage keeps for a report (its "data" stream and "neststg"
// storage), at the engine's entry points: the version of the rows written
// there, and loading them into the report of a window.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/com/storage.h"

// Loads the rows kept in the storage (not released here) into the report of
// the window, with the report's own coder or one chosen by the "data"
// stream: the code of the read (0 also when the storage keeps no rows), -5
// without a storage or for a handle that is no window holding a report.
int16_t rfLoadDataOfWindow(IStorage* storage, HWND window);

// The version written in the 12-byte header of the storage's "data" stream
// (the digits after "DAT", for example 110); -1 without a storage, without a
// "data" stream, or when the stream does not begin with a row-data header.
int32_t rfDataStreamVersion(IStorage* storage);
