/*
 * Maps call names to functions that work on one graph held in g_graph. findGraphCall looks a name
 * up in kGraphCalls; the entry found carries a string of argument kinds and a function that
 * converts the arguments, calls the graph engine and wraps the result in an Answer. bgrCreate has
 * to come first, because the other calls go through onGraph or test the pointer themselves and
 * answer -5 without a graph. The graph is owned here: bgrCreate, bgrCreateCopy and bgrDestroy
 * replace or clear it, and dropGraphCalls releases what is left.
 */
#include "host/command/graph_calls.h"

#include <vector>

#include "engine/api/handle_functions.h"
#include "engine/base/report_record.h"
#include "engine/import/import_args.h"
#include "graph/axis_bounds.h"
#include "graph/graph.h"
#include "graph/graph_build.h"
#include "graph/graph_copy.h"
#include "graph/graph_data_io.h"
#include "graph/graph_interface.h"
#include "graph/graph_types.h"
#include "graph/series.h"
#include "host/command/event_printer.h"
#include "platform/base/mul_div.h"
#include "platform/com/file_replace.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/gdi/metafile_dc.h"
#include "platform/print/printer_dc.h"

namespace {

// The graph of the calls, destroyed at the end of the verb.
BGRGraph* g_graph = nullptr;

// A printer of this name has to be installed, or bgrPrint answers -1.
constexpr const char16_t* kPdfPrinter = u"PDF Writer";
// Kept apart from -1, which the functions here answer when one of their own steps fails.
constexpr int32_t kNoGraph = -5;
// printPdf takes the graph's width and height as pixels at this resolution.
constexpr int kScreenDpi = 96;
// The start of the private file a metafile is written into beside its target.
constexpr const char* kMetafilePrefix = ".graph-emf-";

// A call on the graph; -5 before bgrCreate.
template <class Body>
Answer onGraph(Body body)
{
    // The body gets the graph as it was at the start of the call. A body that destroys or replaces
    // it must also update g_graph, or the next call would use a dead pointer.
    if (!g_graph)
        return code(kNoGraph);
    return body(g_graph);
}

// Table entry for a setter with one integer. The name is both turned into the text to look up and
// used as the function to call, so the two cannot drift apart: RF_GRAPH_SET(bgrSetLegend) yields
// "bgrSetLegend", "i" and a call of bgrSetLegend(g, whole(a[0])).
#define RF_GRAPH_SET(NAME)                                                                          \
    {                                                                                               \
#NAME, "i",                                                                                 \
            [](HWND,                                                                                \
                const Args&                                                                         \
                    a) { return onGraph([&](BGRGraph* g) { return code(NAME(g, whole(a[0]))); }); } \
    }
// The same for two integers, passed on in the order given. It also serves calls whose first number
// is no axis, such as bgrDeleteDataPoint; only the number and kind of the arguments matter.
#define RF_GRAPH_AXIS_SET(NAME)                                                                    \
    {                                                                                              \
#NAME, "ii", [](HWND, const Args& a) {                                                  \
         return onGraph([&](BGRGraph* g) { return code(NAME(g, whole(a[0]), whole(a[1]))); }); \
     }          \
    }
// The same for functions that take nothing but the graph. The result is answered as a code, so
// only functions with an integer result fit here; texts and floating values have entries of their
// own below.
#define RF_GRAPH_GET(NAME)                                                                         \
    {                                                                                              \
#NAME, "",                                                                                 \
            [](HWND, const Args&) { return onGraph([&](BGRGraph* g) { return code(NAME(g)); }); }  \
    }

// Makes the graph for the record behind the window, with the two integers passed on as given.
// Answers 0, -1 when the engine makes no graph, or -5 when the window has no report record.
Answer create(HWND w, const Args& a)
{
    // The old graph goes first, so a bgrCreate that fails leaves no graph at all, and later calls
    // answer -5.
    dropGraphCalls();
    RFReportRecord* record = rfReportRecordOf(w);
    if (!record)
        return code(kNoGraph);
    g_graph = bgrCreateForGob(record, record->context, w, whole(a[0]), whole(a[1]));
    return code(g_graph ? 0 : -1);
}

// Paints the graph at its own size into a bitmap in memory and writes that as a PNG; 0 on success,
// -1 when a drawing object or the file cannot be made.
Answer paintPng(HWND, const Args& a)
{
    return onGraph([&](BGRGraph* g) {
        vx::gdi::ScreenDc screen(GetDC(nullptr));
        vx::gdi::MemoryDc memory(CreateCompatibleDC(screen.get()));
        // The bitmap is made compatible with the screen and not with the memory DC: a new memory
        // DC holds a monochrome bitmap, and one compatible with it would lose the colours.
        vx::gdi::GdiObject<HBITMAP> page(CreateCompatibleBitmap(screen.get(), g->width, g->height));
        if (!memory || !page)
            return code(-1);
        {
            // The inner block ends the selection before the bitmap is read for the PNG, since GDI
            // wants a bitmap out of every DC when its bits are fetched.
            vx::gdi::Selection selected(memory.get(), page.get());
            bgrPaint(g, memory.get(), 0, 0, g->width, g->height);
        }
        return code(WriteBitmapPng(page.get(), a[0].text.c_str()) ? 0 : -1);
    });
}

// Draws the graph on one page of the PDF printer into the file.
Answer printPdf(HWND, const Args& a)
{
    return onGraph([&](BGRGraph* g) {
        vx::gdi::PrinterDc dc(CreateDCW(nullptr, kPdfPrinter, nullptr, nullptr));
        if (!dc)
            return code(-1);
        // Kept in a local because the DOCINFOW below holds only a pointer to its characters.
        const std::u16string output = text(a[0]);
        DOCINFOW info{sizeof(DOCINFOW), u"Graph", output.c_str(), nullptr, 0};
        // Both calls return a value above zero on success. The order is fixed by GDI: document,
        // page, drawing, end of page, end of document.
        if (StartDocW(dc.get(), &info) < 1 || StartPage(dc.get()) < 1)
            return code(-1);
        // At the size it has on the screen, in the printer's pixels; the
        // graph keeps its own size afterwards.
        const int32_t width = g->width;
        // Both sizes are saved before bgrDraw, which is given the larger printer size, and put
        // back after it. Without that, a later bgrPaint or bgrHitTest could work with the
        // printer's measures.
        const int32_t height = g->height;
        // Scales by the printer's resolution over 96, for each direction on its own: a width of
        // 480 on a 600 dpi printer becomes 480 * 600 / 96 = 3000 pixels, which is the same five
        // inches.
        const int32_t drawn = bgrDraw(g, dc.get(), dc.get(), 0, 0,
            MulDiv(width, GetDeviceCaps(dc.get(), LOGPIXELSX), kScreenDpi),
            MulDiv(height, GetDeviceCaps(dc.get(), LOGPIXELSY), kScreenDpi));
        bgrSetWidth(g, width);
        bgrSetHeight(g, height);
        // The drawing's own result is answered only when page and document both ended well;
        // otherwise the answer is -1, whatever bgrDraw returned.
        const bool done = EndPage(dc.get()) > 0 && EndDoc(dc.get()) > 0;
        return code(done ? drawn : -1);
    });
}

// Records the graph into an enhanced metafile and writes it to the file.
Answer drawMetafile(HWND, const Args& a)
{
    return onGraph([&](BGRGraph* g) {
        // With no file name the recording stays in memory, so the target is not touched until the
        // bits are complete.
        HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
        if (!dc)
            return code(-1);
        const int32_t drawn = bgrDraw(g, dc, dc, 0, 0, g->width, g->height);
        // Closing the DC ends the recording and gives the metafile handle, so it has to happen
        // whatever bgrDraw returned. The owner then frees the handle on each way out.
        vx::gdi::EnhMetafileOwner metafile(CloseEnhMetaFile(dc));
        // The first call, without a buffer, asks for the size and the second fetches the bits. A
        // size of 0 stands for a failed close or query, and a second count that differs from the
        // first is refused too.
        const UINT size = metafile ? GetEnhMetaFileBits(metafile.get(), 0, nullptr) : 0;
        std::vector<BYTE> bytes(size);
        if (size == 0 || GetEnhMetaFileBits(metafile.get(), size, bytes.data()) != size)
            return code(-1);
        // The file is replaced only once the recording is written whole.
        const VxBytes piece{bytes.data(), bytes.size()};
        return code(vxReplaceFile(a[0].text, kMetafilePrefix, &piece, 1) == 0 ? drawn : -1);
    });
}

// The arguments come as type, then source, while the request wants the source first. The type is
// cut to 16 bits, so 65537 would arrive as 1.
Answer importData(HWND, const Args& a)
{
    return onGraph([&](BGRGraph* g) {
        // The request points into this string, so it has to live until bgrImportData returns.
        const std::u16string source = text(a[1]);
        RFImportArgs request{source.c_str(), static_cast<uint16_t>(whole(a[0])), 1, 0, 1, 0, 1};
        return code(bgrImportData(g, &request));
    });
}

// Passes the name and both integers on in order; the last argument of bgrExportData is fixed at 0
// and cannot be set from the call.
Answer exportData(HWND, const Args& a)
{
    return onGraph([&](BGRGraph* g) {
        const std::u16string name = text(a[0]);
        return code(bgrExportData(g, name.c_str(), whole(a[1]), whole(a[2]), 0));
    });
}

// Answers the result code, then part, series and point as further values, and marks the answer as
// failed when the code is negative.
Answer hitTest(HWND, const Args& a)
{
    return onGraph([&](BGRGraph* g) {
        // The three start at 0 because they are printed even when the hit test fails or leaves one
        // of them unset.
        int32_t part = 0;
        int32_t series = 0;
        int32_t point = 0;
        const int32_t result =
            bgrHitTest(g, POINT{whole(a[0]), whole(a[1])}, &part, &series, &point);
        return Answer{std::to_string(result),
            {std::to_string(part), std::to_string(series), std::to_string(point)}, result < 0};
    });
}

// The part code alone: a pie label answers 12, a legend entry 8.
Answer hitTestPart(HWND, const Args& a)
{
    return onGraph([&](BGRGraph* g) {
        int32_t part = 0;
        const int32_t result = bgrHitTestPart(g, POINT{whole(a[0]), whole(a[1])}, &part);
        return Answer{std::to_string(result), {std::to_string(part)}, result < 0};
    });
}

// Each entry is a name, its argument kinds and its function. The functions read an "i" with
// whole(), an "n" through .number and an "s" as text, so the kinds and the a[...] uses of an entry
// must change together: "iins" means that a[3] exists and is a text.
const Function kGraphCalls[] = {
    {"bgrCreate", "ii", create},
    {"bgrDestroy", "",
        [](HWND, const Args&) {
            // This entry does its own test instead of using onGraph, as it has to clear the
            // pointer. The pointer is cleared whatever bgrDestroy returns, so a second bgrDestroy
            // answers -5.
            const int32_t result = g_graph ? bgrDestroy(g_graph) : kNoGraph;
            g_graph = nullptr;
            return code(result);
        }},
    {"bgrCreateCopy", "",
        [](HWND, const Args&) {
            // The copy takes the place of the graph it copies.
            return onGraph([&](BGRGraph* g) {
                // The copy is made before the original goes, so when copying fails the original
                // remains in use and the answer is -1.
                BGRGraph* copy = bgrCreateCopy(g);
                if (!copy)
                    return code(-1);
                bgrDestroy(g);
                g_graph = copy;
                return code(0);
            });
        }},
    RF_GRAPH_SET(bgrSetGraphType),
    RF_GRAPH_SET(bgrSetLegend),
    RF_GRAPH_SET(bgrSetFrame),
    RF_GRAPH_SET(bgrSetElevation),
    RF_GRAPH_SET(bgrSetRotation),
    RF_GRAPH_SET(bgrSetPerspective),
    RF_GRAPH_SET(bgrSetDepth),
    RF_GRAPH_SET(bgrSetSpacing),
    RF_GRAPH_SET(bgrSet3D),
    RF_GRAPH_SET(bgrSetPlotNullData),
    RF_GRAPH_SET(bgrSetSampleData),
    RF_GRAPH_SET(bgrSetCategorySort),
    RF_GRAPH_SET(bgrSetSeriesSort),
    RF_GRAPH_SET(bgrSetCategoryDataType),
    RF_GRAPH_SET(bgrSetValuesDataType),
    RF_GRAPH_SET(bgrClearData),
    RF_GRAPH_SET(bgrDeleteSeries),
    {"bgrSetOverlapPercent", "i",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                // The engine takes 16 bits here, so larger values wrap: 70000 arrives as 4464. The
                // division and label counts of the axes below are narrowed the same way.
                return code(bgrSetOverlapPercent(g, static_cast<int16_t>(whole(a[0]))));
            });
        }},
    {"bgrSetColor", "i",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                // The signed argument is reinterpreted as unsigned, so -1 arrives as 0xFFFFFFFF.
                return code(bgrSetColor(g, static_cast<uint32_t>(whole(a[0]))));
            });
        }},
    {"bgrSetBackColor", "i",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                return code(bgrSetBackColor(g, static_cast<uint32_t>(whole(a[0]))));
            });
        }},
    RF_GRAPH_GET(bgrSetSampleSet),
    RF_GRAPH_GET(bgrGetGraphType),
    RF_GRAPH_GET(bgrGetLegend),
    RF_GRAPH_GET(bgrGetSeriesCount),
    RF_GRAPH_GET(bgrGetPointCountMax),
    {"bgrSetTitle", "s",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                const std::u16string t = text(a[0]);
                return code(bgrSetTitle(g, t.c_str()));
            });
        }},
    {"bgrGetTitle", "",
        [](HWND, const Args&) {
            // A null title is answered as an empty text, not as a failure.
            return onGraph([&](BGRGraph* g) { return Answer{utf8Of(bgrGetTitle(g)), {}, false}; });
        }},
    // Axes: the axis number first.
    {"bgrSetAxisLabel", "is",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                const std::u16string t = text(a[1]);
                return code(bgrSetAxisLabel(g, whole(a[0]), t.c_str()));
            });
        }},
    RF_GRAPH_AXIS_SET(bgrSetAxisAutoScale),
    RF_GRAPH_AXIS_SET(bgrSetAxisPrimaryLine),
    RF_GRAPH_AXIS_SET(bgrSetAxisSecondaryLine),
    RF_GRAPH_AXIS_SET(bgrSetAxisOriginLine),
    RF_GRAPH_AXIS_SET(bgrSetAxisMajorGridLine),
    RF_GRAPH_AXIS_SET(bgrSetAxisMinorGridLine),
    RF_GRAPH_AXIS_SET(bgrSetAxisMajorTic),
    RF_GRAPH_AXIS_SET(bgrSetAxisMinorTic),
    RF_GRAPH_AXIS_SET(bgrSetAxisScaleType),
    RF_GRAPH_AXIS_SET(bgrSetAxisRoundToUnit),
    {"bgrSetAxisMajorDivisions", "ii",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                return code(
                    bgrSetAxisMajorDivisions(g, whole(a[0]), static_cast<int16_t>(whole(a[1]))));
            });
        }},
    {"bgrSetAxisMinorDivisions", "ii",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                return code(
                    bgrSetAxisMinorDivisions(g, whole(a[0]), static_cast<int16_t>(whole(a[1]))));
            });
        }},
    {"bgrSetAxisDisplayEveryNLabels", "ii",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                return code(bgrSetAxisDisplayEveryNLabels(
                    g, whole(a[0]), static_cast<int16_t>(whole(a[1]))));
            });
        }},
    {"bgrSetAxisRange", "inn",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                // The two ends are passed as floating numbers; bgrSetAxisRangeText below takes
                // them as texts instead.
                return code(bgrSetAxisRange(g, whole(a[0]), a[1].number, a[2].number));
            });
        }},
    {"bgrSetAxisRoundTo", "in",
        [](HWND, const Args& a) {
            return onGraph(
                [&](BGRGraph* g) { return code(bgrSetAxisRoundTo(g, whole(a[0]), a[1].number)); });
        }},
    {"bgrSetAxisRangeText", "iss",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                const std::u16string low = text(a[1]);
                const std::u16string high = text(a[2]);
                return code(bgrSetAxisRangeText(g, whole(a[0]), low.c_str(), high.c_str()));
            });
        }},
    {"bgrGetAxisMinimum", "i",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                // The value itself is the answer and the failure flag stays false, so a negative
                // minimum is not taken for an error code.
                return Answer{number(bgrGetAxisMinimum(g, whole(a[0]))), {}, false};
            });
        }},
    {"bgrGetAxisMaximum", "i",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                return Answer{number(bgrGetAxisMaximum(g, whole(a[0]))), {}, false};
            });
        }},
    // Series and points.
    {"bgrAddSeries", "si",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                const std::u16string name = text(a[0]);
                return code(bgrAddSeries(g, name.c_str(), whole(a[1])));
            });
        }},
    {"bgrFindSeries", "s",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                const std::u16string name = text(a[0]);
                return code(bgrFindSeries(g, name.c_str()));
            });
        }},
    {"bgrInsertDataPoint", "iins",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                const std::u16string category = text(a[3]);
                // The value comes before the category text both in the call and in the engine
                // function, after the two integers.
                return code(
                    bgrInsertDataPoint(g, whole(a[0]), whole(a[1]), a[2].number, category.c_str()));
            });
        }},
    {"bgrSetDataPoint", "iins",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                const std::u16string category = text(a[3]);
                return code(
                    bgrSetDataPoint(g, whole(a[0]), whole(a[1]), a[2].number, category.c_str()));
            });
        }},
    {"bgrInsertDataPointXY", "iinni",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                return code(bgrInsertDataPointXY(
                    g, whole(a[0]), whole(a[1]), a[2].number, a[3].number, whole(a[4])));
            });
        }},
    RF_GRAPH_AXIS_SET(bgrSetDataPointNull),
    RF_GRAPH_AXIS_SET(bgrDeleteDataPoint),
    {"bgrGetDataPointValue", "iii",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                return Answer{
                    number(bgrGetDataPointValue(g, whole(a[0]), whole(a[1]), whole(a[2]))), {},
                    false};
            });
        }},
    {"bgrGetDataPointText", "iii",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                // Null becomes -1 here, unlike in bgrGetTitle, so a missing text can be told from
                // an empty one.
                const WCHAR* t = bgrGetDataPointText(g, whole(a[0]), whole(a[1]), whole(a[2]));
                return t ? Answer{utf8Of(t), {}, false} : code(-1);
            });
        }},
    {"bgrGetSeriesTotal", "i",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                return Answer{number(bgrGetSeriesTotal(g, whole(a[0]))), {}, false};
            });
        }},
    // Drawing, data files and hit tests.
    {"bgrPaint", "s", paintPng},
    {"bgrPrint", "s", printPdf},
    {"bgrDrawMetafile", "s", drawMetafile},
    RF_GRAPH_GET(bgrCopyToClipboard),
    {"bgrImportData", "is", importData},
    {"bgrExportData", "sii", exportData},
    {"bgrHitTest", "ii", hitTest},
    {"bgrHitTestPart", "ii", hitTestPart},
    RF_GRAPH_AXIS_SET(bgrSetAxisDropLines),
    {"bgrSetSeriesLineStyle", "ii",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                return code(
                    bgrSetSeriesLineStyle(g, whole(a[0]), static_cast<uint32_t>(whole(a[1]))));
            });
        }},
    {"bgrSetPointSliceOffset", "iii",
        [](HWND, const Args& a) {
            return onGraph([&](BGRGraph* g) {
                return code(bgrSetPointSliceOffset(g, whole(a[0]), whole(a[1]), whole(a[2])));
            });
        }},
};

#undef RF_GRAPH_SET
#undef RF_GRAPH_AXIS_SET
#undef RF_GRAPH_GET

}  // namespace

// Searches the table in order for an exact match, upper and lower case included. The pointer
// returned leads into the static table, so it stays valid and must not be freed.
const Function* findGraphCall(const std::string& name)
{
    for (const Function& f : kGraphCalls)
        if (name == f.name)
            return &f;
    return nullptr;
}

// Clearing the pointer makes a repeated call do nothing, which create relies on when it calls this
// before there is any graph.
void dropGraphCalls()
{
    if (g_graph)
        bgrDestroy(g_graph);
    g_graph = nullptr;
}
