#pragma once
// The edit service's registration: the report object makes its
// RFEditStyleService with the factory registered here.

void rfRegisterEditService();
