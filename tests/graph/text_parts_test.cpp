// Graph text parts: the "~" escapes, formats compiled by data type with the
// "[General]"/"[TIME]" exchange, attribute records, and text measured,
// turned, fitted and placed on a device.

#include <optional>
#include <string>

#include "graph/graph.h"
#include "graph/graph_module.h"
#include "graph/text_layout.h"
#include "platform/gdi/gdi_owners.h"
#include "tests/graph/graph_fixture.h"

namespace {

// Takes the graph's text parts from their settings to their place on a device: escapes, formats,
// attribute records and copies first, then measuring, turning, fitting, aligning and drawing
// state. Tests work on the title part unless they need another, and set its font fields directly.
// Expected sizes come from measurements made in the same test or from plain GDI calls, so they do
// not depend on the fonts installed. The device is a memory device with a bitmap that stays
// selected for the whole test.
class TextParts : public OneGraph {
protected:
    void SetUp() override
    {
        OneGraph::SetUp();
        dc_.reset(CreateCompatibleDC(nullptr));
        // Made from a fresh memory device, this bitmap is monochrome. That is enough here, as the
        // tests read text extents and device state, not pixels.
        bitmap_.reset(CreateCompatibleBitmap(dc_, 200, 200));
        selected_.emplace(dc_, bitmap_.get());
    }
    void TearDown() override
    {
        // Takes the bitmap out of the device before the graph goes and before either of them is
        // destroyed.
        selected_.reset();
        OneGraph::TearDown();
    }
    BGRTextPart* part(int32_t n = kBgrPartTitle) { return bgrPartOfType(graph_, n); }

    vx::gdi::MemoryDc dc_;
    vx::gdi::GdiObject<HBITMAP> bitmap_;
    // Optional because a selection can only be made once the device and bitmap exist. As the last
    // member it would also be destroyed first.
    std::optional<vx::gdi::Selection> selected_;
};

TEST_F(TextParts, EscapesDecodeAsGraphTextWritesThem)
{
    struct Case {
        const char16_t* text;
        std::u16string decoded;
        int32_t lines;
    };
    // Character codes are three decimal digits, h with two hex digits or o with three octal ones:
    // 065 and o101 are both 65, "A", and h4A is "J". The letters for form feed and vertical tab
    // both give 11. A lone "~" at the end is dropped. Only new lines add to the line count, so a
    // carriage return leaves it at 1.
    const Case cases[] = {
        {u"Sales~nTotals", u"Sales\nTotals", 2},
        {u"~065~h4A~o101", u"AJA", 1},
        {u"~321x", u"Ax", 1},  // 321 modulo 256
        {u"~t~r~b~f~v", std::u16string{9, 13, 8, 11, 11}, 1},
        {u"~~ and ~\"", u"~ and \"", 1},
        {u"ends~", u"ends", 1},
        {u"~N~N", u"\n\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        EXPECT_EQ(bgrDecodeEscapes(c.text), c.decoded);
        EXPECT_EQ(bgrCountLines(c.text), c.lines);
    }
}

TEST_F(TextParts, FormatsCompileByDataTypeAndExchangeGeneralAndTime)
{
    BGRTextPart* p = part();
    EXPECT_EQ(std::u16string(p->format.text), u"[General]");
    EXPECT_EQ(p->dataType, kBgrTypeString);
    // The part's own text with type 0 compiles nothing.
    const CompiledFormat* before = p->compiled;
    EXPECT_EQ(bgrPartSetFormat(p, p->format.text, kBgrTypeKeep, true), 1);
    // The compiled format must be the same object, not merely an equal one.
    EXPECT_EQ(p->compiled, before);
    // No format at all is an error, unlike the part's own text, which answers 1.
    EXPECT_EQ(bgrPartSetFormat(p, nullptr, kBgrTypeKeep, true), -1);
    EXPECT_EQ(bgrPartSetFormat(p, u"#,##0.00", kBgrTypeNumber, true), 0);
    EXPECT_EQ(bgrPartCheckFormat(p, u"#,##0.00", kBgrTypeKeep), 1);
    EXPECT_EQ(bgrPartSetFormat(p, u"#,##0.00", 6, true), -2);
    // A type that cannot be compiled for drops the compiled format but leaves the text. The part
    // can thus have a format and nothing compiled from it.
    EXPECT_EQ(p->compiled, nullptr);
    EXPECT_EQ(std::u16string(p->format.text), u"#,##0.00");

    struct Exchange {
        int32_t type;
        const char16_t* format;
        const char16_t* becomes;
    };
    // The two general formats follow the data type whatever their case: "[time]" on a date turns
    // into "[General]", and "[GENERAL]" on a time into "[TIME]". Those that already suit their
    // type stay.
    for (const Exchange& e : {Exchange{kBgrTypeDate, u"[time]", u"[General]"},
             Exchange{kBgrTypeTime, u"[GENERAL]", u"[TIME]"},
             Exchange{kBgrTypeTime, u"[TIME]", u"[TIME]"},
             Exchange{kBgrTypeString, u"[General]", u"[General]"}}) {
        SCOPED_TRACE(e.type);
        bgrPartSetFormat(p, e.format, e.type, true);
        EXPECT_NE(bgrPartCompiledFormat(p), nullptr);
        EXPECT_EQ(std::u16string(p->format.text), e.becomes);
    }
}

TEST_F(TextParts, AttributeRecordsApplyToTheirPart)
{
    BGRPartAttr record = {};
    ASSERT_EQ(bgrGetPartDispAttr(graph_, kBgrPartTitle, &record), 0);
    // While autosize is on, the record gives no fixed height.
    EXPECT_EQ(record.font.lfHeight, 0);  // autosize is on
    EXPECT_EQ(std::u16string(record.font.lfFaceName), u"Tahoma");
    struct Case {
        int32_t hAlign;
        int32_t stored;
    };
    // Alignments 1 and 2 are stored as given; 7 and -1 are out of range and become 0 without the
    // call failing.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{7, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.hAlign);
        record.hAlign = c.hAlign;
        record.textColour = 0x0000FF;
        record.backColour = 0x20000000u;
        record.pattern = 2;
        record.autosize = 0;
        record.font.lfHeight = -13;
        record.format = u"[General]";
        record.expression = u"'Sales ' + string(year)";
        // Cleared for each case, so the check proves that this very call asks for a rebuild.
        graph_->rebuild = 0;
        EXPECT_EQ(bgrSetPartDispAttr(graph_, kBgrPartTitle, &record), 0);
        EXPECT_EQ(graph_->rebuild, 1);
        BGRTextPart* p = part();
        EXPECT_EQ(p->hAlign, c.stored);
        EXPECT_EQ(p->font.lfHeight, -13);
        EXPECT_EQ(std::u16string(p->expression.text), u"'Sales ' + string(year)");
        // The part has colours of its own now; the graph keeps its own.
        EXPECT_TRUE(p->owned);
        EXPECT_NE(p->disp, graph_->disp);
        EXPECT_EQ(bgrDispFirstColor(p->disp), 0x0000FFu);
        EXPECT_EQ(p->disp->pattern, 2);
        // The graph's colour would change here if the part still wrote into the shared attributes.
        EXPECT_EQ(bgrDispFirstColor(graph_->disp), 0u);
    }
    EXPECT_EQ(bgrSetPartDispAttr(graph_, 10, &record), -1);
}

TEST_F(TextParts, CopiesTakeTheSettingsAndTheirOwnColours)
{
    BGRTextPart* title = part(kBgrPartTitle);
    BGRTextPart* legend = part(kBgrPartLegend);
    // Gives the title colours of its own, while the legend goes on sharing the graph's. The two
    // sources thus cover both ways a copy can get its colours.
    bgrSetFirstColor(title, 0x0000FF);
    title->hAlign = kBgrAlignRight;
    title->font.lfHeight = -17;
    bgrPartSetFormat(title, u"#,##0", kBgrTypeNumber, true);
    bgrPartSetExpression(title, u"'Total'");
    struct Case {
        BGRTextPart* source;
        bool owned;
    };
    for (const Case& c : {Case{title, true}, Case{legend, false}}) {
        SCOPED_TRACE(c.owned);
        auto* copy = bgrNew<BGRTextPart>(graph_, *c.source);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->hAlign, c.source->hAlign);
        EXPECT_EQ(copy->font.lfHeight, c.source->font.lfHeight);
        EXPECT_EQ(copy->dataType, c.source->dataType);
        EXPECT_EQ(std::u16string(copy->format.text), std::u16string(c.source->format.text));
        // The texts are equal but in different blocks, so either part can be changed or deleted
        // without the other.
        EXPECT_NE(copy->format.text, c.source->format.text);
        EXPECT_EQ(std::u16string(bgrStrGetText(&copy->expression)),
            std::u16string(bgrStrGetText(&c.source->expression)));
        // The compiled format is not copied; asking for it compiles it from the copied text and
        // type.
        EXPECT_EQ(copy->compiled, nullptr);
        EXPECT_NE(bgrPartCompiledFormat(copy), nullptr);
        EXPECT_EQ(copy->owned, c.owned);
        // Shared attributes stay shared in the copy, while owned ones are duplicated so that each
        // part has its own.
        EXPECT_EQ(copy->disp == c.source->disp, !c.owned);
        EXPECT_EQ(bgrDispFirstColor(copy->disp), bgrDispFirstColor(c.source->disp));
        delete copy;
    }
}

TEST_F(TextParts, EscapementsTurnTheBox)
{
    BGRTextPart* p = part();
    p->font.lfHeight = -12;
    struct Case {
        LONG escapement;
        LONG normal;
        BYTE precision;
    };
    // Escapements are in tenths of a degree and brought into 0 to 3599: -900 becomes 2700, 3600
    // becomes 0 and 4500 becomes 900. Turned text asks for TrueType fonts only, and a return to
    // level text must clear that again, which the second and fourth cases check.
    for (const Case& c : {Case{-900, 2700, OUT_TT_ONLY_PRECIS}, Case{3600, 0, 0},
             Case{4500, 900, OUT_TT_ONLY_PRECIS}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.escapement);
        p->font.lfEscapement = c.escapement;
        bgrNormalizeEscapement(p);
        EXPECT_EQ(p->font.lfEscapement, c.normal);
        EXPECT_EQ(p->font.lfOutPrecision, c.precision);
    }
    int32_t w = 0, h = 0;
    p->font.lfEscapement = 0;
    ASSERT_EQ(bgrMeasureText(p, dc_, u"Quarterly", &w, &h), 0);
    // The swap below could not be seen if the text were as high as it is wide.
    ASSERT_GT(w, h);
    struct Turn {
        LONG escapement;
        bool swapped;
    };
    // At 90 and 270 degrees width and height change places; at 180 the box is the same as for
    // level text.
    for (const Turn& t : {Turn{900, true}, Turn{2700, true}, Turn{1800, false}}) {
        SCOPED_TRACE(t.escapement);
        p->font.lfEscapement = t.escapement;
        int32_t rw = 0, rh = 0;
        ASSERT_EQ(bgrMeasureRotated(p, dc_, u"Quarterly", &rw, &rh), 0);
        EXPECT_EQ(rw, t.swapped ? h : w);
        EXPECT_EQ(rh, t.swapped ? w : h);
    }
    p->font.lfEscapement = 450;
    int32_t dw = 0, dh = 0;
    ASSERT_EQ(bgrMeasureRotated(p, dc_, u"Quarterly", &dw, &dh), 0);
    // At 45 degrees the box is about 0.7 times w + h wide, which lies between these loose bounds
    // whatever the font rounds to.
    EXPECT_LT(dw, w + h);
    EXPECT_GT(dw, w / 2);
    EXPECT_EQ(bgrMeasureRotated(p, dc_, u"", &dw, &dh), 1);
    EXPECT_EQ(dw, 0);
}

TEST_F(TextParts, MeasuringCountsEveryCharacterOfEveryLine)
{
    BGRTextPart* p = part();
    p->font.lfHeight = -16;
    // Measures one plain line with GDI itself in the part's font, as a check that does not use the
    // code under test.
    auto extent = [&](std::u16string_view text) {
        vx::gdi::GdiObject<HFONT> font(CreateFontIndirectW(&p->font));
        vx::gdi::Selection held(dc_, font.get());
        SIZE size = {};
        GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    };
    struct Case {
        const char16_t* text;
        std::u16string_view widest;
        int32_t lines;
    };
    // U+6F22 and U+5B57 share their low bytes with '"' and 'W'.
    for (const Case& c : {Case{u"\u6F22\u5B57", u"\u6F22\u5B57", 1},
             Case{u"ab~nlonger line", u"longer line", 2}, Case{u"fi~r~nx", u"fi", 2}}) {
        SCOPED_TRACE(c.lines);
        int32_t w = 0, h = 0;
        ASSERT_EQ(bgrMeasureText(p, dc_, c.text, &w, &h), 0);
        // Width is that of the widest line alone. In the last case the carriage return before the
        // line break must add nothing to "fi".
        EXPECT_EQ(w, extent(c.widest));
        EXPECT_EQ(h, bgrLineHeight(p, dc_) * c.lines);
    }
    int32_t w = 0, h = 0;
    ASSERT_EQ(bgrMeasureText(p, dc_, u"\u6F22\u5B57", &w, &h), 0);
    // Guards the check above: if both pairs had the same width, measuring only low bytes would go
    // unnoticed.
    EXPECT_NE(w, extent(u"\"W"));
    // Without a text the answer is 1, and both sizes are set to 0 rather than left from the last
    // call.
    EXPECT_EQ(bgrMeasureText(p, dc_, nullptr, &w, &h), 1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(TextParts, ChordsOfTurnedBaselines)
{
    struct Case {
        double t;
        int32_t dx, dy, width, height;
        int32_t length;
    };
    const double quarter = 3.141592 / 4;
    // The 45-degree cases can be worked by hand. From 10, 20 in a 100 by 50 box the line rises 20
    // to the top and falls 10 to the left side, 30 in all; times the root of 2 that is 42. From
    // 90, 5 it rises 5 and falls 45, which gives 70.
    for (const Case& c : {Case{0, 10, 20, 100, 50, 30}, Case{2 * quarter, 10, 20, 100, 50, 30},
             Case{quarter, 10, 20, 100, 50, 42}, Case{quarter, 90, 5, 100, 50, 70}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(bgrChordLength(c.t, c.dx, c.dy, c.width, c.height), c.length);
    }
    // Level and upright text has the whole width or height.
    BGRTextPart* p = part();
    const RECT area = {10, 10, 110, 60};
    // The comma sets the escapement before the length is asked for.
    for (LONG e : {0L, 1800L})
        EXPECT_EQ((p->font.lfEscapement = e, bgrFitLength(p, dc_, area, 50, 30)), 100);
    for (LONG e : {900L, 2700L})
        EXPECT_EQ((p->font.lfEscapement = e, bgrFitLength(p, dc_, area, 50, 30)), 50);
    p->font.lfEscapement = 450;
    const int32_t turned = bgrFitLength(p, dc_, area, 50, 30);
    EXPECT_GT(turned, 0);
    // The point 50, 30 is taken relative to the area's corner, 40, 20. The text has height as well
    // as a baseline, so the fitted length may be no more than the chord through that point.
    EXPECT_LE(turned, bgrChordLength(450 * 0.1 * kBgrRadiansPerDegree, 40, 20, 100, 50));
}

TEST_F(TextParts, AutosizeFitsAndTruncateCuts)
{
    BGRTextPart* p = part();
    p->font.lfHeight = -20;
    p->autosize = 1;
    // A box without height cannot be fitted, and the font must keep its size.
    EXPECT_EQ(bgrAutosizeFont(p, dc_, u"Title", 100, 0), -2);
    EXPECT_EQ(p->font.lfHeight, -20);
    int32_t w = 0, h = 0;
    bgrMeasureText(p, dc_, u"Title", &w, &h);
    ASSERT_EQ(bgrAutosizeFont(p, dc_, u"Title", w / 2, 1000), 0);
    // Half the width needs half the height. The division w / 2 is done in integers first, as in
    // the call, and the cast drops the fraction, so -20 gives about -10.
    EXPECT_EQ(p->font.lfHeight, static_cast<int16_t>(-20.0 * (w / 2) / w));
    p->autosize = 0;
    EXPECT_EQ(bgrAutosizeFont(p, dc_, u"Title", 10, 10), -1);

    p->font.lfHeight = -12;
    WCHAR text[32] = u"Revenue by region";
    int32_t full = 0;
    bgrMeasureText(p, dc_, text, &full, &h);
    const RECT half = {0, 0, full / 2, 40};
    // The text is cut in place, so it has to be a writable array and not a literal.
    ASSERT_EQ(bgrTruncateToFit(p, dc_, text, half), 0);
    const std::u16string cut(text);
    EXPECT_FALSE(cut.empty());
    EXPECT_LT(cut.size(), std::u16string(u"Revenue by region").size());
    bgrMeasureText(p, dc_, text, &w, &h);
    EXPECT_LE(w, full / 2);
    const RECT none = {0, 0, 0, 40};
    // With no width at all, even the first character goes and an empty text is a success.
    ASSERT_EQ(bgrTruncateToFit(p, dc_, text, none), 0);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(bgrTruncateToFit(p, dc_, nullptr, half), -1);
}

TEST_F(TextParts, PlacingFollowsTheAlignments)
{
    BGRTextPart* p = part();
    p->font.lfHeight = -12;
    p->font.lfEscapement = 0;
    int32_t w = 0, h = 0;
    bgrMeasureText(p, dc_, u"Axis", &w, &h);
    struct Case {
        int32_t hAlign, vAlign;
        int32_t x, y;
    };
    // The box starts at 10, 20 and is 100 by 50. Left and right stay one unit inside its sides,
    // giving 11 and 109, and the centre is 60. Vertically the text goes half its height above or
    // below 46, one unit under the middle. An unset horizontal alignment counts as centred.
    const Case cases[] = {
        {kBgrAlignLeft, kBgrAlignTop, 10 + 1, 20 + 50 / 2 + 1 - h / 2},
        {kBgrAlignCenter, kBgrAlignBottom, 10 + 100 / 2, 20 + 50 / 2 + 1 + h / 2},
        {kBgrAlignRight, kBgrAlignTop, 10 + 100 - 1, 20 + 50 / 2 + 1 - h / 2},
        {kBgrNone, kBgrAlignTop, 10 + 100 / 2, 20 + 50 / 2 + 1 - h / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hAlign);
        p->hAlign = c.hAlign;
        p->vAlign = c.vAlign;
        // The position goes in as the corner of the box and comes back as the point to draw at, so
        // it is set again for each case.
        int32_t x = 10, y = 20;
        ASSERT_EQ(bgrPlaceText(p, dc_, u"Axis", 100, 50, &x, &y), 0);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    int32_t x = 0, y = 0;
    EXPECT_EQ(bgrPlaceText(p, dc_, u"", 100, 50, &x, &y), 1);
    struct Flags {
        int32_t h, v;
        UINT align, draw;
    };
    // Unknown alignments differ between the two: the device flags fall back to left, while the
    // DrawText flags centre both ways. TA_LEFT is 0, so it adds no bit.
    for (const Flags& f : {Flags{0, 0, TA_LEFT, DT_NOCLIP},
             Flags{1, 1, TA_CENTER | TA_BOTTOM, DT_NOCLIP | DT_BOTTOM | DT_CENTER},
             Flags{2, 2, TA_RIGHT | TA_BASELINE, DT_NOCLIP | DT_VCENTER | DT_RIGHT},
             Flags{88, 99, TA_LEFT, DT_NOCLIP | DT_VCENTER | DT_CENTER}}) {
        SCOPED_TRACE(f.h);
        EXPECT_EQ(bgrTextAlignFlags(f.h, f.v), f.align);
        EXPECT_EQ(bgrDrawTextFlags(f.h, f.v), f.draw);
    }
}

TEST_F(TextParts, BeginAndEndTextPutTheDeviceBack)
{
    BGRTextPart* p = part();
    BGRPartAttr record = {};
    bgrPartGetAttr(p, &record);
    record.textColour = 0x00FF00;
    record.backColour = 0x20000000u;
    record.format = nullptr;
    record.expression = nullptr;
    bgrPartApplyAttr(p, &record, kBgrTypeKeep);
    // Puts the device into a known state, unlike what the part will set, so that the checks after
    // bgrEndText show a real return.
    SetTextColor(dc_, 0x123456);
    SetBkMode(dc_, OPAQUE);
    SetTextAlign(dc_, TA_LEFT);
    const HGDIOBJ font = GetCurrentObject(dc_, OBJ_FONT);
    // The horizontal alignment is left to the part by kBgrOwnersValue, while the vertical one is
    // given by the caller.
    ASSERT_EQ(bgrBeginText(p, dc_, kBgrOwnersValue, kBgrAlignBaseline), 0);
    EXPECT_EQ(GetTextColor(dc_), 0x00FF00u);
    EXPECT_EQ(GetBkMode(dc_), TRANSPARENT);
    EXPECT_EQ(GetTextAlign(dc_), bgrTextAlignFlags(p->hAlign, kBgrAlignBaseline));
    EXPECT_NE(GetCurrentObject(dc_, OBJ_FONT), font);
    // The end call gets only the device, so it must follow its begin call on that same device.
    ASSERT_EQ(bgrEndText(dc_), 0);
    EXPECT_EQ(GetTextColor(dc_), 0x123456u);
    EXPECT_EQ(GetBkMode(dc_), OPAQUE);
    EXPECT_EQ(GetTextAlign(dc_), TA_LEFT);
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), font);
}

TEST_F(TextParts, NumbersReadAndFormatInGeneral)
{
    struct Case {
        const char16_t* text;
        int32_t result;
        double value;
    };
    // Anything left after the number answers -2, and a number too large for a double answers -3.
    for (const Case& c : {Case{u"12.5", 0, 12.5}, Case{u"12.5x", -2, 0}, Case{u"1e999", -3, 0}}) {
        SCOPED_TRACE(c.result);
        double v = 0;
        EXPECT_EQ(bgrReadNumber(&v, c.text), c.result);
        // The value is compared only after success; a failed read promises nothing about it.
        if (c.result == 0) {
            EXPECT_EQ(v, c.value);
        }
    }
    WCHAR out[64] = {};
    ASSERT_NE(bgrFormatGeneral(graph_, out, 64, 1234.5), nullptr);
    EXPECT_EQ(std::u16string(out), u"1234.5");
}

}  // namespace
