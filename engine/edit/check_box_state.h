#pragma once
// The states of a check-box item and the step of a click or Space through
// them.  Both compare the item's value text with the on, off and other
// values exactly, case and all, so that the box a click changes is the box
// the painting shows.

#include "engine/base/column_record.h"

enum class RFCheckState { Unmarked, Marked, Third };

// The state a value shows: the on value marked, the off value unmarked, the
// other value the third state; any other value unmarked when an off value
// exists, else marked.
RFCheckState rfCheckBoxState(const RFCheckboxBlock& box, const WCHAR* value);

// The value after a step: on gives off ("null!" without an off value), off
// gives the other value (or on without a third state), anything else on.
const WCHAR* rfCheckBoxNext(const RFCheckboxBlock& box, const WCHAR* value);
