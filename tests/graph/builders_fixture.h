#pragma once
// A graph of 400 x 300 without legend painted into a memory bitmap, with
// series given as values (NAN for a null point), the elements of its last
// build by class, its pixels and its hit tests.

#include <cmath>
#include <string>
#include <vector>

#include "graph/axis.h"
#include "graph/graph_build.h"
#include "graph/graph_interface.h"
#include "graph/series.h"
#include "platform/gdi/gdi_owners.h"
#include "tests/graph/graph_fixture.h"

namespace builders_fixture {

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 300;
constexpr COLORREF kFirstColour = 0x0000FF;   // the default colour of series 1
constexpr COLORREF kSecondColour = 0x00FF00;  // of series 2
constexpr COLORREF kThirdColour = 0xFF0000;   // of series 3

class Builders : public GraphFixture {
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        rfRegisterDefinitionClasses();
        bgrInit(nullptr);
        graph_ = bgrCreateForGob(nullptr, context_, nullptr, kWidth, kHeight);
        ASSERT_NE(graph_, nullptr);
        bgrSetLegend(graph_, 0);
        screen_.reset(GetDC(nullptr));
        memory_.reset(CreateCompatibleDC(screen_.get()));
        page_.reset(CreateCompatibleBitmap(screen_.get(), kWidth, kHeight));
        previous_ = SelectObject(memory_.get(), page_.get());
    }
    void TearDown() override
    {
        SelectObject(memory_.get(), previous_);
        bgrDestroy(graph_);
        GraphFixture::TearDown();
    }

    // A series of values over categories "C1", "C2", ...; NAN makes a null
    // point.
    int32_t series(const char16_t* name, const std::vector<double>& values)
    {
        const int32_t s = bgrAddSeries(graph_, name, 0);
        for (size_t i = 0; i < values.size(); ++i) {
            const std::u16string category = u"C" + std::u16string(1, u'1' + i);
            bgrSetDataPoint(graph_, s, 0, std::isnan(values[i]) ? 0 : values[i], category.c_str());
            if (std::isnan(values[i]))
                bgrSetDataPointNull(graph_, s, static_cast<int32_t>(i) + 1);
        }
        return s;
    }
    void paint() { ASSERT_EQ(bgrPaint(graph_, memory_.get(), 0, 0, kWidth, kHeight), 0); }

    template <class T>
    std::vector<T*> elements() const
    {
        std::vector<T*> out;
        for (BGRListNode* n = graph_->drawContext->elements; n; n = n->next)
            if (auto* e = dynamic_cast<T*>(static_cast<BGRElement*>(n)))
                out.insert(out.begin(), e);
        return out;
    }
    COLORREF pixel(int32_t x, int32_t y) const { return GetPixel(memory_.get(), x, y) & 0xFFFFFF; }
    std::vector<int32_t> hit(int32_t x, int32_t y)
    {
        int32_t part = -1;
        int32_t s = -1;
        int32_t p = -1;
        const int32_t result = bgrHitTest(graph_, POINT{x, y}, &part, &s, &p);
        return {result, part, s, p};
    }
    const BGRAxis* values() const { return graph_->axes[kBgrValuesAxis]; }

    BGRGraph* graph_ = nullptr;
    vx::gdi::ScreenDc screen_;
    vx::gdi::MemoryDc memory_;
    vx::gdi::GdiObject<HBITMAP> page_;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace builders_fixture
