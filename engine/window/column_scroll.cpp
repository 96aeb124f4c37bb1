/*
 * Keeps one shared scroll callback, null until one is installed.
 */
#include "engine/window/column_scroll.h"

namespace {

RFColumnScroll g_scroll = nullptr;

}  // namespace

void rfSetColumnScroll(RFColumnScroll scroll) { g_scroll = scroll; }
RFColumnScroll rfColumnScroll() { return g_scroll; }
