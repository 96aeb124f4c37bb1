/*
 * Holds an atomic callback; each query loads it once, so the null test and call agree.
 */
#include "runtime/values/date_profile.h"

#include <atomic>

namespace {
std::atomic<DtDateOrderSource> g_dateOrderSource{nullptr};
}

void dtSetDateOrderSource(DtDateOrderSource source) { g_dateOrderSource.store(source); }

int dtDateOrder()
{
    const DtDateOrderSource source = g_dateOrderSource.load();
    return source ? source() : 0;
}
