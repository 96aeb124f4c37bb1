#pragma once
// The stored blocks of expression nodes: one layout per node shape and per
// value cell kind, over the expression engine's own node records.  They say
// which operands are references (converted to block numbers) and which
// numbers are swapped when an image of the other byte order is read.

#include "engine/base/image_format.h"

struct RFExprNode;

// The expression nodes of images.
const RFImageNodes& rfImageExprNodes();

// True for a node that is a value cell, as fields that hold cells need.
bool rfImageIsCell(const RFExprNode* node);

// True when every expression field of a record read by the layout (its
// head; a tail's elements are records of their own layout) is null or a
// value cell: attributes hold cells, and code reads them as cells.
bool rfImageCellsOnly(const StoredLayout& layout, const void* native);
