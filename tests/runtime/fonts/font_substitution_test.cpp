#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/module.h"
#include "runtime/fonts/font_substitution.h"
#include "runtime/fonts/sh_font.h"
#include "runtime/module/module_instance.h"

namespace {

std::string programDirectory()
{
    WCHAR path[MAX_PATH];
    shModulePath(MAX_PATH, nullptr, path);
    std::string out;
    for (const WCHAR* p = path; *p; ++p)
        out += static_cast<char>(*p);
    return out;
}

// The face of the font made for a request.
std::u16string createdFace(
    const char16_t* requested, BYTE charSet = DEFAULT_CHARSET, BYTE* madeCharSet = nullptr)
{
    LOGFONTW lf{};
    lf.lfHeight = -12;
    lf.lfCharSet = charSet;
    std::u16string face(requested);
    face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    HFONT font = shCreateFontIndirect(&lf);
    LOGFONTW made{};
    GetObjectW(font, sizeof made, &made);
    DeleteObject(font);
    if (madeCharSet)
        *madeCharSet = made.lfCharSet;
    EXPECT_EQ(std::u16string(lf.lfFaceName), face) << "the caller's description is not changed";
    return made.lfFaceName;
}

// Writes vxfnt110.ini beside the program (the module of a null instance)
// and starts from an empty table; removes both afterwards.  One test only
// writes the file, so tests running side by side never meet it half-made.
class FontSubstitutionTest : public ::testing::Test {
protected:
    std::string ini = programDirectory() + "vxfnt110.ini";

    void write(const std::string& text)
    {
        std::ofstream(ini) << text;
        shFontTableFree();
    }
    void TearDown() override
    {
        std::remove(ini.c_str());
        shFontTableFree();
    }
};

TEST_F(FontSubstitutionTest, IniSubstitutesFollowInstalledFacesAndForcing)
{
    const std::string table = "[FontSubstitutes]\n"
                              "Fancy Face=Arial\n"
                              "DejaVu Serif=Courier New\n"
                              "Ghost Face=Not Installed Either\n"
                              "A Face Name Much Longer Than Thirty One=Arial\n"
                              "Long Target=A Face Name Much Longer Than Thirty One\n";
    write(table);
    EXPECT_EQ(createdFace(u"Fancy Face"), u"arial");
    EXPECT_EQ(createdFace(u"FANCY FACE"), u"arial");
    EXPECT_EQ(createdFace(u"DejaVu Serif"), u"dejavu serif") << "an installed face is kept";
    EXPECT_EQ(createdFace(u"Ghost Face"), u"ghost face")
        << "a substitute that is not installed is ignored";
    EXPECT_EQ(createdFace(u"Long Target"), u"long target");

    write(table + "[Options]\nForceSubstitution=yes\n");
    EXPECT_EQ(createdFace(u"DejaVu Serif"), u"courier new");
    EXPECT_EQ(createdFace(u"Fancy Face"), u"arial");

    write(table + "[Options]\nForceSubstitution=no\n");
    EXPECT_EQ(createdFace(u"DejaVu Serif"), u"dejavu serif");

    // 31 characters: the longest face; the result stays terminated.
    write("[FontSubstitutes]\nabcdefghijklmnopqrstuvwxyz01234=Times New Roman\n");
    WCHAR face[LF_FACESIZE] = u"abcdefghijklmnopqrstuvwxyz01234";
    shFontSubstitute(face);
    EXPECT_EQ(std::u16string(face), u"times new roman");
}

TEST(FontCreation, CharacterSetZeroBecomesTheDefault)
{
    BYTE made = 99;
    createdFace(u"Arial", ANSI_CHARSET, &made);
    EXPECT_EQ(made, DEFAULT_CHARSET);
}

TEST(FontCreation, SansSerifAliasStaysInTheProcess)
{
    EXPECT_EQ(createdFace(u"VX Sans Serif"), u"vx sans serif");
    shInitDefaultFont();
    EXPECT_EQ(createdFace(u"VX Sans Serif"),
        u"tahoma");  // the platform maps Tahoma onto an installed face
    shSetSansSerifAlias(nullptr);
}

TEST(FontCreation, PointSize)
{
    LOGFONTW lf{};
    lf.lfHeight = -16;  // 16 pixels of em at 96 dots per inch: 12 points
    std::u16string(u"Arial").copy(lf.lfFaceName, 5);
    EXPECT_EQ(shFontPointSize(nullptr, &lf), 12);
    lf.lfHeight = -40;
    EXPECT_EQ(shFontPointSize(nullptr, &lf), 30);
}

}  // namespace
