// The engine's owning types at compile time: an object that frees children
// cannot be copied (a copy would free them twice), and the owners of
// children move without throwing and free through the engine's heap.

#include <type_traits>

#include "engine/base/heap_owner.h"
#include "engine/controls/gob.h"
#include "engine/controls/graph_gob.h"
#include "engine/model/band.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"
#include "engine/model/report_services.h"
#include "engine/model/tree.h"

namespace {

template <class T>
constexpr bool kNotCopyable = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T>;

template <class T>
constexpr bool kMoveOnlyOwner =
    kNotCopyable<RFOwner<T>>&& std::is_nothrow_move_constructible_v<RFOwner<T>>&&
        std::is_nothrow_move_assignable_v<RFOwner<T>>&& RFHeapObject<T>;

// Objects that own children or records' class objects.
static_assert(kNotCopyable<RFObject>);
static_assert(kNotCopyable<RFService>);
static_assert(kNotCopyable<RFReportflow>);
static_assert(kNotCopyable<RFReportServices>);
static_assert(kNotCopyable<RFBand>);
static_assert(kNotCopyable<RFGroup>);
static_assert(kNotCopyable<RFTree>);
static_assert(kNotCopyable<RFGob>);
static_assert(kNotCopyable<RFGraphGob>);
static_assert(kNotCopyable<RFGraphDisp>);
static_assert(kNotCopyable<RFFont>);

// The owners they hold their children in.
static_assert(kMoveOnlyOwner<RFObject>);
static_assert(kMoveOnlyOwner<RFBand>);
static_assert(kMoveOnlyOwner<RFGraphDisp>);
static_assert(kMoveOnlyOwner<RFFont>);
static_assert(kMoveOnlyOwner<RFBackground>);
static_assert(kMoveOnlyOwner<RFPen>);
static_assert(kMoveOnlyOwner<RFBrush>);
static_assert(kMoveOnlyOwner<RFTreeNode>);
static_assert(kMoveOnlyOwner<RFViewService>);
static_assert(kMoveOnlyOwner<RFDropChildService>);

}  // namespace
