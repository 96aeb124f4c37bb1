/*
 * Runs the XML parser wrapper and the Java VM call against small fixture libraries kept in folders
 * under VX_LOADER_FIXTURES. The usual path is to set the loader directory, create the wrapper,
 * forward calls whose answers are computed from the arguments, and release it. The directory and
 * the loaded modules belong to the process, so the tests share them: TearDown resets the
 * directory, and the wrapper's Release decides whether the XML library goes. The Java library
 * stays once loaded, so within one process the tests that expect E_FAIL from shCreateJavaVM have
 * to run before the one that loads it.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/base/error_codes.h"
#include "platform/base/utf.h"
#include "platform/kernel/file_system.h"
#include "platform/kernel/module.h"
#include "runtime/com/interface_list.h"
#include "runtime/com/sh_string.h"
#include "runtime/loaders/java_vm_loader.h"
#include "runtime/loaders/loader_directory.h"
#include "runtime/loaders/xml_parser_lib.h"
#include "tests/support/scratch_directory.h"

namespace {

// The callers take c_str() of the returned temporary, so that pointer is good only until the end
// of their statement.
std::u16string fixtures(const char* kind)
{
    return utf8ToUtf16(std::string(VX_LOADER_FIXTURES) + "/" + kind);
}

// These pointers name no memory. The fixtures compute with their numbers, so 41 passed in can come
// back as 42.
void* arg(intptr_t v) { return reinterpret_cast<void*>(v); }

class LoaderTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so no test inherits the directory of the one before.
    void TearDown() override { shSetLoaderDirectory(nullptr); }
};

}  // namespace

TEST_F(LoaderTest, TheDirectoryMustBeAbsolute)
{
    EXPECT_FALSE(shSetLoaderDirectory(u"loader_fixtures/full"));
    EXPECT_TRUE(shSetLoaderDirectory(u"/opt/vx"));
    EXPECT_EQ(shLoaderDirectory(), u"/opt/vx");
    EXPECT_TRUE(shSetLoaderDirectory(nullptr));
    // Null drops the directory set above. Which directory takes its place is left open here.
    EXPECT_NE(shLoaderDirectory(), u"/opt/vx");
}

TEST_F(LoaderTest, WithoutTheLibrariesEveryCallAnswersZeroOrFails)
{
    IXmlParserLib* lib = nullptr;
    // Creation succeeds with no library to be found. The lack of one shows only in the forwarded
    // calls, which answer 0.
    ASSERT_EQ(xmlParserLibCreate(&lib), S_OK);
    EXPECT_EQ(lib->CreateXMLDOMDocument(arg(1)), 0);
    EXPECT_EQ(lib->ConvertNodeToText(arg(1), arg(2)), 0);
    EXPECT_EQ(lib->StringToFileEncoded(arg(1), arg(2), arg(3)), 0);
    // The count reaches zero because creation handed out a single reference.
    EXPECT_EQ(lib->Release(), 0u);
    EXPECT_EQ(shCreateJavaVM(arg(1), arg(2)), E_FAIL);
}

TEST_F(LoaderTest, ALibraryInTheCurrentDirectoryIsNeverLoaded)
{
    // A planted library in the current directory must not run.
    ScratchDirectory dir;
    // Both copies are the working libraries of the full set, so a load from here would show: the
    // calls below would answer 2 and 12 instead of 0 and E_FAIL.
    const std::string planted = dir.native("libvxxerces110.so");
    std::filesystem::copy_file(
        std::string(VX_LOADER_FIXTURES) + "/full/libvxxerces110.so", planted);
    std::filesystem::copy_file(
        std::string(VX_LOADER_FIXTURES) + "/full/libvxjvm110.so", dir.native("libvxjvm110.so"));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    IXmlParserLib* lib = nullptr;
    ASSERT_EQ(xmlParserLibCreate(&lib), S_OK);
    EXPECT_EQ(lib->CreateXMLDOMDocument(arg(1)), 0);
    lib->Release();
    EXPECT_EQ(shCreateJavaVM(arg(1), arg(2)), E_FAIL);
    // The current directory is shared by the whole process, so later tests need the old one back.
    std::filesystem::current_path(before);
}

TEST_F(LoaderTest, ForwardersCallTheLibrary)
{
    ASSERT_TRUE(shSetLoaderDirectory(fixtures("full").c_str()));
    IXmlParserLib* lib = nullptr;
    ASSERT_EQ(xmlParserLibCreate(&lib), S_OK);
    EXPECT_EQ(lib->CreateXMLDOMDocument(arg(41)), 42);
    // A loaded library does not rule out 0: these two calls give the same answer here as they
    // would with no library.
    EXPECT_EQ(lib->CreateXMLSAXParser(arg(41)), 0);
    EXPECT_EQ(lib->CreateXMLTrace(arg(41)), 0);
    // Pairs a two-argument forwarder with the base number its fixture entry adds. The bases
    // differ, so a forwarder wired to the wrong entry gives the wrong thousands.
    struct Two {
        intptr_t (IXmlParserLib::*op)(void*, void*);
        intptr_t base;
    } twos[] = {
        {&IXmlParserLib::ConvertNodeToDocument, 1000},
        {&IXmlParserLib::ConvertNodeToText, 2000},
        {&IXmlParserLib::ConvertNodeToElement, 3000},
        {&IXmlParserLib::ConvertNodeToAttr, 4000},
        {&IXmlParserLib::ConvertTextToNode, 5000},
        {&IXmlParserLib::ConvertElementToNode, 6000},
        {&IXmlParserLib::ConvertDocumentTypeToNode, 7000},
        {&IXmlParserLib::ConvertXMLDeclToNode, 8000},
        {&IXmlParserLib::ConvertProcessingInstructionToNode, 9000},
        {&IXmlParserLib::ConvertAttrToNode, 10000},
        {&IXmlParserLib::ConvertCommentToNode, 11000},
        {&IXmlParserLib::ConvertCDATASectionToNode, 12000},
        {&IXmlParserLib::IsEncodingSupported, 13000},
        {&IXmlParserLib::GetSupportedEncodings, 14000},
        {&IXmlParserLib::SetLocale, 15000},
        {&IXmlParserLib::GetLocale, 16000},
    };
    // The entries answer base + 10 * first + second. ConvertNodeToText gives 2000 + 34 = 2034, and
    // swapped arguments would give 2043.
    for (const Two& t : twos)
        EXPECT_EQ((lib->*t.op)(arg(3), arg(4)), t.base + 34);
    // One digit for each argument, so 123 also proves their order.
    EXPECT_EQ(lib->StringToFileEncoded(arg(1), arg(2), arg(3)), 123);
    EXPECT_EQ(lib->GetDefaultEncoding(arg(1)), 3);
    EXPECT_EQ(lib->GetAnsiEncoding(arg(1)), 4);

    // The library received a factory that makes the engine's strings and lists.
    HMODULE module = GetModuleHandleW(u"vxxerces110");
    // The lookup takes no reference of its own. Otherwise the module could not be gone after the
    // Release at the end.
    ASSERT_NE(module, nullptr);
    auto factoryOf = shEntryAs<void* (*)()>(shEntryAddress(module, "vx_fixture_factory"));
    auto* factory = static_cast<IXmlObjectFactory*>(factoryOf());
    ASSERT_NE(factory, nullptr);
    IShString* s = nullptr;
    ASSERT_EQ(factory->CreateString(u"node", &s), S_OK);
    s->Release();
    IShInterfaceList* list = nullptr;
    ASSERT_EQ(factory->CreateList(&list), S_OK);
    list->Release();
    IUnknown* unknown = nullptr;
    // A successful QueryInterface adds a reference, which the Release below gives back.
    EXPECT_EQ(
        factory->QueryInterface(IID_IXmlObjectFactory, reinterpret_cast<void**>(&unknown)), S_OK);
    unknown->Release();
    // The wrapper is not the factory: the two are separate objects, and asking one for the other's
    // interface fails.
    EXPECT_EQ(lib->QueryInterface(IID_IXmlObjectFactory, reinterpret_cast<void**>(&unknown)),
        E_NOINTERFACE);

    // The library answers S_OK to DllCanUnloadNow: it goes with the last wrapper.
    lib->Release();
    EXPECT_EQ(GetModuleHandleW(u"vxxerces110"), nullptr);
}

TEST_F(LoaderTest, ALibraryThatCannotUnloadStaysLoaded)
{
    ASSERT_TRUE(shSetLoaderDirectory(fixtures("full").c_str()));
    IXmlParserLib* lib = nullptr;
    ASSERT_EQ(xmlParserLibCreate(&lib), S_OK);
    HMODULE module = GetModuleHandleW(u"vxxerces110");
    ASSERT_NE(module, nullptr);
    // Has to come before Release, since that is when the wrapper asks the library whether it can
    // unload. S_FALSE means no.
    shEntryAs<void (*)(int)>(shEntryAddress(module, "vx_fixture_set_can_unload"))(S_FALSE);
    lib->Release();
    EXPECT_EQ(GetModuleHandleW(u"vxxerces110"), module);
    // The wrapper's reference is left: the test gives it back.
    FreeLibrary(module);
}

TEST_F(LoaderTest, NoFactoryWithoutItsEntryPoint)
{
    ASSERT_TRUE(shSetLoaderDirectory(fixtures("bare").c_str()));
    IXmlParserLib* lib = nullptr;
    ASSERT_EQ(xmlParserLibCreate(&lib), S_OK);
    // Forwarding works without a factory: the call still reaches the library and turns 1 into 2.
    EXPECT_EQ(lib->CreateXMLDOMDocument(arg(1)), 2);
    HMODULE module = GetModuleHandleW(u"vxxerces110");
    ASSERT_NE(module, nullptr);
    // The fixture reports the factory it was given. Null shows that none arrived, and that this
    // did not stop the load.
    EXPECT_EQ(shEntryAs<void* (*)()>(shEntryAddress(module, "vx_fixture_factory"))(), nullptr);
    lib->Release();
}

TEST_F(LoaderTest, JavaVmLoaderCallsItsEntryPoint)
{
    ASSERT_TRUE(shSetLoaderDirectory(fixtures("full").c_str()));
    // The entry answers 10 * first + second, here 4 * 10 + 2. A failed load would give E_FAIL
    // instead.
    EXPECT_EQ(shCreateJavaVM(arg(4), arg(2)), 42);
    // Once loaded the library stays, wherever the directory points.
    shSetLoaderDirectory(u"/nonexistent");
    EXPECT_EQ(shCreateJavaVM(arg(1), arg(2)), 12);
}
