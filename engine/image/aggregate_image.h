#pragma once
// The stored layout of a report's aggregate lists: the aggregates of the
// all-rows, page and object scopes and of each group level, in the order
// their result references in the compiled expressions name them.  Results
// are computed again for the rows a report gets, so none is stored.

#include "runtime/layout/stored_layout.h"

extern const StoredLayout kRFAggrStateLayout;
