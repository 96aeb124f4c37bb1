#pragma once
// Loading a database driver by DBMS name.  A driver is a shared library
// named "vx", the first three characters of the DBMS name and "110" (the
// platform's library naming added: "LITE" loads libvxlit110.so), exporting
// the dispatcher `VX_DB_Rout` (`TraceMainDispatcher` for the trace driver
// "vxtra110").  It is looked for in the engine's driver folder (the folder
// "drivers" beside the module that holds the engine) first, then in the
// engine's library folder.

#include <cstdint>

#include "engine/database/transaction.h"
#include "platform/base/types.h"

// Characters of a driver file name, terminator included.
inline constexpr int32_t DBI_DRIVER_NAME_CHARS = 16;

// The driver's file name ("vx" + three characters + "110") in `out`; false
// (and an empty name) when the DBMS name is refused: its first three
// characters must be letters or digits, and "sql" (in any case) is refused.
bool dbiDriverFileName(const char16_t* dbms, char16_t out[DBI_DRIVER_NAME_CHARS]);
// The dispatcher of a loaded driver library, or null.
DBIDriverCallback dbiDriverEntry(const char16_t* fileName, HMODULE module);
// Loads a driver library (with option bit DBI_OPT_OWN_DIRECTORY the
// engine's driver folder is tried first, else a library already loaded
// under that name is used first; the bit is dropped while the host reports
// a host kind).  Null when it cannot be loaded.
HMODULE dbiLoadLibrary(const char16_t* fileName, uint32_t options);
// Frees a library loaded with DBI_OPT_OWN_DIRECTORY, while no host kind is
// reported; other libraries stay loaded.
void dbiFreeLibrary(HMODULE module, uint32_t options);
// A new zeroed block in `context` for the driver of `dbms` in *block (null
// when the name is refused, the library does not load or, when the options
// ask for the handshake, the driver does not answer it).  Answers 0.
int32_t dbiLoadDriver(MemContext* context, uint32_t options, const char16_t* dbms, void* reserved,
    DBITransaction** block);
