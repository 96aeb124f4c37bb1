#pragma once
// The stored layouts of the band records (64 bytes each) and of the list of
// control records a band holds: a band's header chain, its colour and
// pointer cells, and its controls, each control record a block of its own
// kind's layout.

#include "runtime/layout/stored_layout.h"

extern const StoredLayout kRFBandRecordLayout;
