// The main of the test programs that use the engine (the engine's and the
// host's): it registers the engine before the tests run, as every program
// that uses the engine does.

#include <gtest/gtest.h>

#include "engine/api/engine_registration.h"

int main(int argc, char** argv)
{
    rfRegisterDefinitionClasses();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
