/*
 * Registers the factory through which a report object gets its RFEditStyleService as its edit
 * service.
 */
#include "engine/edit/edit_registration.h"

#include "engine/edit/edit_style_service.h"
#include "engine/model/report_object.h"

namespace {

RFEditService* makeEditService(RFReportflow* report) { return new RFEditStyleService(report); }

}  // namespace

void rfRegisterEditService() { rfRegisterService<RFEditService>(makeEditService); }
