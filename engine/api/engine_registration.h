#pragma once
// The engine's composition root: the registration of every folder's
// definition classes, services and hooks into the registries that the lower
// folders declare.  Every program that uses the engine makes this call
// itself before its first use: the host's main, the report plug-in's library
// attach, the test programs' main, the benchmarks and the fuzz targets.  An
// engine entry reached before it stops with a message
// (`rfRequireRegistration`, engine/model/definition_classes.h).

// Calls every registration function once; later calls do nothing.
void rfRegisterDefinitionClasses();
