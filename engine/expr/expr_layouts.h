#pragma once
// The stored layouts of expression nodes in a compiled image: one layout
// description per node shape (and per cell kind), in the 32-bit layout of
// the stored form: the kind at offset 0, the fields after it from offset 4,
// references 4 bytes wide, counted arrays after the node's head.

#include "engine/storage/image_format.h"

// The node descriptions the image writer and reader use for expressions.
const RFImageNodes& rfExprImageNodes();
// The layout of a node kind, or null for a kind that is never stored.
const StoredLayout* rfExprStoredLayout(int32_t kind);
