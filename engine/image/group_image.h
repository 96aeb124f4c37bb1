#pragma once
// The stored layout of the group records (40 bytes and one cell per break
// key): the list of groups, each with its header and trailer bands, its
// sort keys and its break keys.

#include "runtime/layout/stored_layout.h"

extern const StoredLayout kRFGroupRecordLayout;
