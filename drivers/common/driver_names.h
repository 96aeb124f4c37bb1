#pragma once
// Names in the statements the engine writes: the drivers of this project
// map a name (request 172) only where it must be quoted to mean what it
// says, so that plain names keep the database's own case rules.

#include <string>

// The quoted form of a dotted name whose parts are not all plain
// identifiers (letters, digits and "_", not beginning with a digit, and no
// reserved word): each such part in double quotes with inner quotes
// doubled; a part that already begins with a double quote stays.  Empty
// when every part is plain: the name is used as written.
std::u16string driverMappedName(std::u16string_view name);

// The name test of a part of a name (cut at its next dot): true when the
// text is something other than a name, an expression such as "count(*)" or
// "max(emp" of "max(emp.salary)", or a number: a character that no name
// holds outside quotes, or a digit first.  A part in double quotes is a
// name.
bool driverIsExpression(std::u16string_view part);
