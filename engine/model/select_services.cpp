/*
 * Keeps one pointer to the installed services, neither copying nor freeing what it points at.
 */
#include "engine/model/select_services.h"

namespace {

const RFSelectServices* g_services = nullptr;

}  // namespace

const RFSelectServices* rfSelectServices() { return g_services; }

void rfSetSelectServices(const RFSelectServices* services) { g_services = services; }
