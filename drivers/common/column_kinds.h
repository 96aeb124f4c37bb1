#pragma once
// The describe kind and size of a result column from the type a database
// declares for it ("varchar(40)", "numeric(10,2)", "timestamp", ...).

#include <string_view>

#include "engine/database/transaction.h"

// Fills type, size, precision and scale of `desc` from a declared type
// (any case); an unknown or missing type describes a text column.
void driverDescribeDeclared(std::string_view declared, DBIColumnDesc& desc);
