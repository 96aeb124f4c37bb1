#pragma once
// The eleven property blocks of a report, registered with the report
// frame: their clause parsers, the report object's block objects (made with
// any record or list the source did not give), the writer of their clauses,
// and their keyword tables in the report's attribute-name answer.

void rfRegisterPropertyBlocks();
