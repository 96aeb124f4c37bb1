#pragma once
// What the check verb finds in a report that compiled: the expressions,
// display formats, sort keys and filter that the engine takes without a
// word when it sets the report up (an expression that does not compile
// becomes an empty cell, a format that does not compile gives way to the
// type's default), each compiled again to give the engine's own message.

#include <string>
#include <vector>

struct RFReportRecord;

// One line per failure: where it is (the object and attribute, "table.sort"
// with the key, "table.filter", "group N.by" with the key, "column N.compute"),
// then the engine's message.  Empty when nothing fails.
std::vector<std::string> checkReport(RFReportRecord* record);
