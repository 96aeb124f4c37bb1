#pragma once
// Building a crosstab report from its grid: the report's table becomes one
// of the result columns, its rows the result rows and its header keys the
// column keys, and its controls are generated from the controls of the
// hidden source-definition report, which serve as templates:
//   - a detail column showing the source column that a row expression reads
//     is the template of that row column; one showing the column that a
//     value's aggregate reads is the template of the value's columns, made
//     once per column group (the first group keeps the definition's names,
//     group n gets "_n" after them); a computed field of the detail band
//     (a total over the row's values with the crosstab functions) is placed
//     after the generated columns;
//   - a control whose x range meets a template is generated with it: for a
//     row column or a closing field once, moved along; for a value column
//     once per column group, and a text in header band k (0 the first) over
//     a value column shows the key of column level k (its "@" words are
//     replaced by the key): the innermost level once per group, an outer
//     level once per run of groups that share the key, spanning them; a
//     computed field over a value column has the value's source column
//     renamed in its expression to the group's column;
//   - every other control is copied as it is.
// Result column names: a row column takes its source column's name (else
// "row_%d"), a value column of the first group its aggregate's argument
// (else "val_%d"), later groups "%s_%d" with the group number, or
// "column_%d_%d" with the first group's column number when that is longer
// than 261 characters; a name already taken gets a further "_%d".
// The clauses of the copies are written with every outside text escaped in
// full, so keys never reach the source syntax as anything but a value.

#include <string>

struct RFReportRecord;
struct RFCrosstabGrid;

// Rebuilds `report` from `grid` with the controls of `definition` as
// templates; false with the reason in `error` when a statement of the build
// is refused (the report then keeps what was built before the failure).
bool rfCrosstabBuild(RFReportRecord* report, RFReportRecord* definition, const RFCrosstabGrid& grid,
    std::u16string* error);
