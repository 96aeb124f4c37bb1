#pragma once
// The engine's composition root: the registration of every folder's
// definition classes, services and hooks into the registries that the lower
// folders declare.  The entry points call it before they make or read a
// report; programs and tests that use the folders below directly call it
// first.

// Calls every registration function once; later calls do nothing.
void rfRegisterDefinitionClasses();
