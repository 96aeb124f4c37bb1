// Owners of C handles free each handle once, move it along, and cannot be
// copied; neither can the drawing objects that hold them.

#include <type_traits>

#include <gtest/gtest.h>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/cairo_handles.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_owners.h"

namespace {

using namespace vx::gdi;

template <class T>
constexpr bool kMoveOnly = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T>;

static_assert(kMoveOnly<CairoSurface> && std::is_nothrow_move_constructible_v<CairoSurface>);
static_assert(
    kMoveOnly<CairoRegion> && kMoveOnly<PangoDescription> && kMoveOnly<GObjectRef<PangoLayout>>);
static_assert(kMoveOnly<GdiObject<HBITMAP>> && kMoveOnly<MemoryDc>);
static_assert(kMoveOnly<Bitmap> && kMoveOnly<Brush> && kMoveOnly<Region> && kMoveOnly<Icon> &&
    kMoveOnly<DeviceContext>);

TEST(Owners, AHandleIsFreedOnceWhereverItMoved)
{
    cairo_surface_t* raw = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
    cairo_surface_reference(raw);  // the test's own reference, to watch the count
    {
        CairoSurface first(raw);
        CairoSurface second = std::move(first);
        EXPECT_EQ(first.get(), nullptr);
        CairoSurface third;
        third = std::move(second);
        EXPECT_EQ(cairo_surface_get_reference_count(raw), 2u);
        CairoSurface shared = shareSurface(third);
        EXPECT_EQ(cairo_surface_get_reference_count(raw), 3u);
    }
    EXPECT_EQ(cairo_surface_get_reference_count(raw), 1u);
    CairoSurface kept(raw);
    cairo_surface_t* given = kept.release();
    EXPECT_EQ(given, raw);
    EXPECT_EQ(cairo_surface_get_reference_count(raw), 1u);
    cairo_surface_destroy(given);
}

TEST(Owners, ARegionValueCopiesAsARegionOfItsOwn)
{
    cairo_rectangle_int_t r{0, 0, 5, 5};
    RegionValue a(cairo_region_create_rectangle(&r));
    RegionValue b = a;
    ASSERT_NE(b.get(), a.get());
    cairo_region_translate(b, 10, 10);
    EXPECT_TRUE(cairo_region_contains_point(a, 1, 1));
    EXPECT_FALSE(cairo_region_contains_point(b, 1, 1));
    RegionValue none;
    b = none;
    EXPECT_EQ(b.get(), nullptr);
}

TEST(Owners, ASelectionPutsBackWhatItReplaced)
{
    MemoryDc dc(CreateCompatibleDC(nullptr));
    GdiObject<HBITMAP> bitmap(CreateBitmap(4, 4, 1, 32, nullptr));
    HGDIOBJ before = GetCurrentObject(dc, OBJ_BITMAP);
    {
        Selection selected(dc, bitmap);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap.get());
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), before);
}

// A record of plain memory holds handles in slots: dropHeld and
// releaseHeldDc free what a slot holds once and leave it empty, so that a
// second call (the record freed twice over, or freed after a failed set-up)
// frees nothing.
TEST(Owners, AHeldHandleIsFreedOnceAndItsSlotLeftEmpty)
{
    struct Slots {
        HBRUSH brush;
        HRGN region;
        HFONT none;
        HDC screen;
    };
    Slots slots{CreateSolidBrush(RGB(1, 2, 3)), CreateRectRgn(0, 0, 2, 2), nullptr, GetDC(nullptr)};
    const HGDIOBJ held[] = {slots.brush, slots.region};
    const HDC screen = slots.screen;
    for (HGDIOBJ handle : held)
        ASSERT_NE(GetObjectType(handle), 0u);
    ASSERT_NE(GetObjectType(screen), 0u);
    for (int pass = 0; pass < 2; ++pass) {
        dropHeld(slots.brush);
        dropHeld(slots.region);
        dropHeld(slots.none);
        releaseHeldDc(slots.screen);
        EXPECT_EQ(slots.brush, nullptr);
        EXPECT_EQ(slots.region, nullptr);
        EXPECT_EQ(slots.none, nullptr);
        EXPECT_EQ(slots.screen, nullptr);
    }
    for (HGDIOBJ handle : held)
        EXPECT_EQ(GetObjectType(handle), 0u);
    EXPECT_EQ(GetObjectType(screen), 0u);
}

// Each device context owner gives its DC back the way it was had.
TEST(Owners, DeviceContextOwnersFreeTheirDc)
{
    HDC memory = nullptr, screen = nullptr;
    {
        const MemoryDc m(CreateCompatibleDC(nullptr));
        const ScreenDc s(GetDC(nullptr));
        memory = m;
        screen = s;
        EXPECT_EQ(GetObjectType(memory), static_cast<DWORD>(OBJ_MEMDC));
        EXPECT_NE(GetObjectType(screen), 0u);
    }
    EXPECT_EQ(GetObjectType(memory), 0u);
    EXPECT_EQ(GetObjectType(screen), 0u);
}

}  // namespace
