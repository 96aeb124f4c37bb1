// The text-renderer driver's one pass: the order of the renderer's calls
// for the whole range, a range that stops early, a step of two, a range that
// starts inside a group and a report without rows; the page-break marker
// outside web generation only; the evaluation row at every band; the
// regions destroyed and the row given back when the pass unwinds.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/band_record.h"
#include "engine/base/group_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/layout/output_state_of.h"
#include "tests/web/web_fixture.h"
#include "web/render/text_render_driver.h"
#include "web/render/text_renderer.h"

namespace {

// Three rows in two groups ("N" twice, then "S"); the group starts a new
// page.  Every band holds a control but the background and foreground,
// which hold one each only with `layers`.
std::u16string source(bool layers = false, bool rows = true)
{
    // The data is given as S, N, N and the sort on region puts the N rows first, so rows 0 and 1
    // form the first group and row 2 the second. The expected traces below depend on that order.
    std::u16string s =
        u"release 11;\r\n"
        u"reportflow(units=1)\r\n"
        u"header(height=20)\r\ndetail(height=20)\r\nsummary(height=20)\r\nfooter(height=20)\r\n"
        u"table(column=(type=char(10) name=region dbname=\"region\")\r\n"
        u" column=(type=number name=amount dbname=\"amount\") sort=\"region A\")\r\n"
        u"group(level=1 by=(\"region\") header.height=20 trailer.height=20 newpage=yes)\r\n"
        u"column(band=header.1 id=1 x=\"0\" y=\"0\" width=\"50\" height=\"16\")\r\n"
        u"column(band=detail id=2 x=\"0\" y=\"0\" width=\"50\" height=\"16\")\r\n"
        u"compute(band=trailer.1 name=t x=\"0\" y=\"0\" width=\"50\" height=\"16\" "
        u"expression=\"sum(amount for group 1)\")\r\n"
        u"compute(band=summary name=s x=\"0\" y=\"0\" width=\"50\" height=\"16\" "
        u"expression=\"sum(amount for all)\")\r\n"
        u"text(band=footer name=f x=\"0\" y=\"0\" width=\"50\" height=\"16\" text=\"F\")\r\n";
    if (layers)
        s += u"text(band=background name=b x=\"0\" y=\"0\" width=\"50\" height=\"16\" "
             u"text=\"B\")\r\n"
             u"text(band=foreground name=g x=\"0\" y=\"0\" width=\"50\" height=\"16\" "
             u"text=\"G\")\r\n";
    if (rows)
        s += u"data(\"S\", 3, \"N\", 1, \"N\", 2,)\r\n";
    return s;
}

// Writes every call as a word into a trace; bands by name, with the
// evaluation row the report has at the call after "@".
class Recorder : public RFTextRenderer {
public:
    // A negative end stands for all the rows of the source; the other values are handed to the
    // driver as they are.
    Recorder(int32_t first, int32_t end, int32_t step, bool layers)
        : first_(first), end_(end), step_(step), layers_(layers)
    {
    }

    std::string trace;
    // Counts the regions created and not yet destroyed, so a value of 0 after a pass proves that
    // the driver released each one.
    int regionsAlive = 0;
    // Detail regions are written for rows from 0 up, so the default of -1 leaves the throw
    // switched off.
    int throwAtRow = -1;  // a detail region throws here

    void beginReport(RFReportRecord* report) override
    {
        report_ = report;
        add("begin");
    }
    // The 3 is the number of data rows in source() and must change with them.
    void getRowRange(int32_t* first, int32_t* end, int32_t* step) override
    {
        *first = first_;
        *end = end_ < 0 ? static_cast<int32_t>(report_->table ? 3 : 0) : end_;
        *step = step_;
    }
    void beginDocument() override { add("doc"); }
    // A nonzero level is shown as a star. In the traces it marks the frame around the rows: row0*
    // encloses the header and row2* the summary and footer, while a plain row0 encloses the first
    // row's own bands.
    void beginRow(int32_t row, int32_t level) override
    {
        add("row" + std::to_string(row) + (level ? "*" : ""));
    }
    void endRow(int32_t row, int32_t level) override
    {
        add("/row" + std::to_string(row) + (level ? "*" : ""));
    }
    bool rendersBackground() override { return layers_; }
    bool rendersForeground() override { return layers_; }
    // Direct band calls use round brackets, so header(0,1)@0 is the header for row 0 with once
    // set, at evaluation row 0. The page break arrives here too, as a detail band with row -99999.
    void writeBand(RFBandRecord* band, int32_t row, int32_t once) override
    {
        add(name(band) + "(" + std::to_string(row) + "," + std::to_string(once) + ")@" +
            std::to_string(report_->evaluationRow));
    }
    // The driver owns the region it gets, but the region keeps a reference to this recorder, so
    // the recorder must outlive it.
    std::unique_ptr<RFTextRegion> newRegion(RFBandRecord* band) override
    {
        return std::make_unique<Region>(*this, band);
    }
    // The word appended here is what pass() looks for, which shows that the driver handed its own
    // output buffer through.
    void endDocument(ShStrBuf* out) override
    {
        add("/doc");
        shStrBufAppend(out, u"done");
    }
    void prepareRow() override { add("prep"); }

private:
    class Region : public RFTextRegion {
    public:
        Region(Recorder& owner, RFBandRecord* band) : owner_(owner), band_(band)
        {
            ++owner_.regionsAlive;
        }
        ~Region() override { --owner_.regionsAlive; }
        // Region calls use square brackets to tell them from writeBand(). The end row is added
        // only when one is given: [detail 0,0,3] has the end row 3, [gh 0,0] has none.
        int32_t writeRows(int32_t row, int32_t once, int32_t endRow) override
        {
            // Thrown before anything is traced and while this region is still alive, so the
            // unwinding has a region to destroy.
            if (band_ == owner_.report_->detail && row == owner_.throwAtRow)
                throw -1;
            std::string end = endRow == RF_TEXT_NO_END_ROW ? "" : "," + std::to_string(endRow);
            owner_.add("[" + owner_.name(band_) + " " + std::to_string(row) + "," +
                std::to_string(once) + end + "]@" + std::to_string(owner_.report_->evaluationRow));
            return 0;
        }

    private:
        Recorder& owner_;
        RFBandRecord* band_;
    };

    // Bands are told apart by pointer, against the report stored by beginReport(). Only the first
    // group level is named, and the test on groups keeps a report without groups from being
    // dereferenced.
    std::string name(const RFBandRecord* band) const
    {
        const RFReportRecord* r = report_;
        if (band == r->header)
            return "header";
        if (band == r->detail)
            return "detail";
        if (band == r->summary)
            return "summary";
        if (band == r->footer)
            return "footer";
        if (band == r->background)
            return "background";
        if (band == r->foreground)
            return "foreground";
        if (r->groups && band == r->groups->header)
            return "gh";
        if (r->groups && band == r->groups->trailer)
            return "gt";
        return "?";
    }
    void add(const std::string& word) { trace += (trace.empty() ? "" : " ") + word; }

    // Set by beginReport(), which must therefore be the first call: the row range, the band names
    // and the evaluation row are read through it.
    RFReportRecord* report_ = nullptr;
    int32_t first_, end_, step_;
    bool layers_;
};

class TextRenderDriver : public web_fixture::WebReportTest {
protected:
    // Runs one whole pass and returns its trace. The buffer pointer is checked before it is read,
    // because it stays null if nothing was appended, and the buffer is freed only after the
    // comparison has copied it.
    std::string pass(RFReportRecord* r, Recorder& recorder)
    {
        ShStrBuf out{};
        RFTextRenderDriver(&recorder, r).run(&out, 0);
        EXPECT_EQ(out.buffer ? std::u16string(out.buffer) : u"", u"done");
        shStrBufFree(&out);
        return recorder.trace;
    }
};

TEST_F(TextRenderDriver, CallsTheRendererInBandOrder)
{
    struct Case {
        const char* what;
        int32_t first, end, step;
        const char* trace;
    };
    // The summary appears only when the range reaches the last row, so stopping at 2 leaves just
    // the footer. A page break needs a following row in the range: the trailer at row 1 is
    // followed by one with end 3 but not with end 2. With a step of two, row 0 gets no trailer,
    // since row 1 still belongs to its group. Starting at row 1 writes the group header there, in
    // mid-group.
    const Case cases[] = {
        {"every row", 0, -1, 1,
            "begin doc row0* header(0,1)@0 /row0* "
            "row0 prep [gh 0,0]@0 [detail 0,0,3]@0 /row0 "
            "row1 prep [detail 1,0,3]@1 [gt 1,0]@1 detail(-99999,0)@1 /row1 "
            "row2 prep [gh 2,0]@2 [detail 2,0,3]@2 [gt 2,0]@2 /row2 "
            "row2* summary(2,0)@2 footer(2,0)@2 /row2* /doc"},
        {"a range that stops before the last row", 0, 2, 1,
            "begin doc row0* header(0,1)@0 /row0* "
            "row0 prep [gh 0,0]@0 [detail 0,0,2]@0 /row0 "
            "row1 prep [detail 1,0,2]@1 [gt 1,0]@1 /row1 "
            "row1* footer(1,0)@1 /row1* /doc"},
        {"a step of two over an odd count", 0, 3, 2,
            "begin doc row0* header(0,1)@0 /row0* "
            "row0 prep [gh 0,0]@0 [detail 0,0,3]@0 /row0 "
            "row2 prep [gh 2,0]@2 [detail 2,0,3]@2 [gt 2,0]@2 /row2 "
            "row2* summary(2,0)@2 footer(2,0)@2 /row2* /doc"},
        {"a range that starts inside a group", 1, 3, 1,
            "begin doc row1* header(1,1)@1 /row1* "
            "row1 prep [gh 1,0]@1 [detail 1,0,3]@1 [gt 1,0]@1 detail(-99999,0)@1 /row1 "
            "row2 prep [gh 2,0]@2 [detail 2,0,3]@2 [gt 2,0]@2 /row2 "
            "row2* summary(2,0)@2 footer(2,0)@2 /row2* /doc"},
    };
    for (const Case& c : cases) {
        RFReportRecord* r = ready(source());
        ASSERT_NE(r, nullptr);
        // A row outside 0 to 2, so the check after the pass can tell a restored value from one
        // left behind by the pass.
        r->evaluationRow = 7;
        Recorder recorder(c.first, c.end, c.step, false);
        EXPECT_EQ(pass(r, recorder), c.trace) << c.what;
        EXPECT_EQ(r->evaluationRow, 7) << c.what;
        EXPECT_EQ(recorder.regionsAlive, 0) << c.what;
    }
}

TEST_F(TextRenderDriver, AReportWithoutRowsWritesItsFrameOnly)
{
    RFReportRecord* r = ready(source(true, false));
    ASSERT_NE(r, nullptr);
    Recorder recorder(0, 0, 1, true);
    // Without rows the frame opens on row 0 and closes on row -1, with no summary. The layers
    // enclose the other bands: background before the header, foreground after the footer.
    EXPECT_EQ(pass(r, recorder),
        "begin doc row0* background(0,1)@0 header(0,1)@0 /row0* "
        "row-1* footer(-1,0)@-1 foreground(0,1)@-1 /row-1* /doc");
}

TEST_F(TextRenderDriver, WebGenerationHasNoPageBreaks)
{
    RFReportRecord* r = ready(source());
    ASSERT_NE(r, nullptr);
    RFOutputState* output = rfOutputStateOf(r);
    ASSERT_NE(output, nullptr);
    // The group still asks for a new page, and the same range without this flag writes
    // detail(-99999,0) after the trailer of row 1, so the flag alone makes the difference.
    output->modes |= RF_OUT_WEB;
    Recorder recorder(0, -1, 1, false);
    EXPECT_EQ(pass(r, recorder).find("-99999"), std::string::npos) << recorder.trace;
    output->modes &= ~RF_OUT_WEB;
}

TEST_F(TextRenderDriver, AnErrorUnwindingThePassGivesTheRowBackAndDestroysTheRegions)
{
    RFReportRecord* r = ready(source());
    ASSERT_NE(r, nullptr);
    r->evaluationRow = 5;
    Recorder recorder(0, -1, 1, false);
    recorder.throwAtRow = 1;
    ShStrBuf out{};
    // run() is called directly because pass() expects the finished text, which an interrupted pass
    // does not produce. The recorder throws an int, hence the type, and row 0 has been written by
    // then.
    EXPECT_THROW(RFTextRenderDriver(&recorder, r).run(&out, 0), int);
    EXPECT_EQ(r->evaluationRow, 5);
    EXPECT_EQ(recorder.regionsAlive, 0);
    shStrBufFree(&out);
}

}  // namespace
