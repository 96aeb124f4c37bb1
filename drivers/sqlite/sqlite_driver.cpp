// The SQLite driver library (vxlit110, DBMS name "LITE"): its dispatcher.

#include "drivers/common/driver_session.h"
#include "drivers/sqlite/sqlite_session.h"
#include "platform/base/types.h"

namespace {

DriverSession* makeSession(DBITransaction* block) { return new SqliteSession(block); }

}  // namespace

VX_EXPORT int32_t VX_DB_Rout(DBITransaction* block) { return driverDispatch(block, &makeSession); }
