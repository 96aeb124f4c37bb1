#pragma once
// Owners of cairo, pango, fontconfig and harfbuzz handles.  Each frees its
// handle exactly once, on every path, and can be moved but not copied; a
// handle is freed by hand nowhere else.  An owner passes as its handle to
// the library's calls.

// The platform types come first: glib's TRUE and FALSE macros must not meet
// their declarations.
// clang-format off
#include "platform/base/types.h"
// clang-format on

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <glib-object.h>
#include <hb.h>
#include <pango/pango.h>

#include "platform/base/owned.h"

namespace vx::gdi {

using vx::Owned;

inline void unrefObject(gpointer object) { g_object_unref(object); }

using CairoContext = Owned<cairo_t, cairo_destroy>;
using CairoSurface = Owned<cairo_surface_t, cairo_surface_destroy>;
using CairoRegion = Owned<cairo_region_t, cairo_region_destroy>;
using CairoPattern = Owned<cairo_pattern_t, cairo_pattern_destroy>;
using CairoFontOptions = Owned<cairo_font_options_t, cairo_font_options_destroy>;
using PangoDescription = Owned<PangoFontDescription, pango_font_description_free>;
using PangoAttributes = Owned<PangoAttrList, pango_attr_list_unref>;
using PangoMetrics = Owned<PangoFontMetrics, pango_font_metrics_unref>;
using PangoTabs = Owned<PangoTabArray, pango_tab_array_free>;
using PangoLineIterator = Owned<PangoLayoutIter, pango_layout_iter_free>;
using FontConfig = Owned<FcConfig, FcConfigDestroy>;
using FontTable = Owned<hb_blob_t, hb_blob_destroy>;
// A reference to a GObject (a pango font, layout or context).
template <class T>
using GObjectRef = Owned<T, unrefObject>;

// A new reference to a surface that others hold too.
inline CairoSurface shareSurface(cairo_surface_t* s)
{
    return CairoSurface(s ? cairo_surface_reference(s) : nullptr);
}

// A region that copies as a region of its own, for state that is copied
// whole (a device context's clip travels with SaveDC and RestoreDC); null:
// no region.
class RegionValue {
public:
    RegionValue() = default;
    explicit RegionValue(cairo_region_t* r) : region_(r) { }
    RegionValue(const RegionValue& other) : region_(copy(other)) { }
    RegionValue(RegionValue&&) noexcept = default;
    RegionValue& operator=(const RegionValue& other)
    {
        if (this != &other)
            region_.reset(copy(other));
        return *this;
    }
    RegionValue& operator=(RegionValue&&) noexcept = default;

    cairo_region_t* get() const { return region_.get(); }
    operator cairo_region_t*() const { return region_.get(); }
    void reset(cairo_region_t* r = nullptr) { region_.reset(r); }

private:
    static cairo_region_t* copy(const RegionValue& r)
    {
        return r.get() ? cairo_region_copy(r.get()) : nullptr;
    }
    CairoRegion region_;
};

}  // namespace vx::gdi
