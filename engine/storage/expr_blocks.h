#pragma once
// The stored blocks of expression nodes: one layout per node shape and per
// value cell kind, over the expression engine's own node records.  They say
// which operands are references (converted to block numbers) and which
// numbers are swapped when an image of the other byte order is read.

#include "engine/storage/image_format.h"

// The expression nodes of images.
const RFImageNodes& rfExprImageNodes();
