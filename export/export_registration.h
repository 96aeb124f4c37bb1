#pragma once
// The save-as layer's registration: the services through which the engine
// reaches save-as and the web layer below it.  Programs and tests call it
// beside the engine's registration.

void rfRegisterExport();
