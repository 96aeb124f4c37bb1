#pragma once
// Copies of a graph: a new graph in a new sub-pool holding everything the
// source holds (its size, type and view, colours, text parts, legend, axes,
// categories and series with their points, sample mode) and nothing of its
// drawing: no text report, no bitmap, marked for rebuild.

#include <cstdint>

#include "platform/base/handles.h"

class BGRGraph;
struct MemContext;

// The copy in a new sub-pool of the source's context, for the source's
// owner; null when it cannot be made.
BGRGraph* bgrCreateCopy(const BGRGraph* source);
// The same for another owner in another context (null: the source's).
BGRGraph* bgrCreateCopyForOwner(const BGRGraph* source, void* owner, MemContext* context);
