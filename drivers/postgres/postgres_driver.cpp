// The PostgreSQL driver library (vxpgs110, DBMS name "PGSQL"): its
// dispatcher.

#include "drivers/common/driver_session.h"
#include "drivers/postgres/postgres_session.h"
#include "platform/base/types.h"

namespace {

DriverSession* makeSession(DBITransaction* block) { return new PostgresSession(block); }

}  // namespace

VX_EXPORT int32_t VX_DB_Rout(DBITransaction* block) { return driverDispatch(block, &makeSession); }
