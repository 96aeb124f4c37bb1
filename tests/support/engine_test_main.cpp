// The main of the test programs that use the engine (the engine's and the
// host's): it registers the engine and the save-as layer (which makes the
// reports' screen renderers) before the tests run, as every program that
// uses the engine does.

#include <gtest/gtest.h>

#include "engine/api/engine_registration.h"
#include "export/export_registration.h"

int main(int argc, char** argv)
{
    rfRegisterDefinitionClasses();
    rfRegisterExport();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
