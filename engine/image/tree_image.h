#pragma once
// The stored layouts of the tree presentation: the tree record (44 bytes),
// its chain of level records and its options record (32 bytes each).

#include "runtime/layout/stored_layout.h"

extern const StoredLayout kRFTreeRecordLayout;
