#pragma once
// The registration of grouping and aggregation: fills the table through
// which the evaluators and the row operations reach it
// (engine/expr/grouping_calls.h).

void rfRegisterGrouping();
