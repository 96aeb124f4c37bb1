// The drawing context's draw lists: shapes sorted by depth (and by position
// in the second list), drawn back to front by the pass machine, hit from
// the front, and tied to their elements and owners.

#include <string>
#include <tuple>
#include <vector>

#include "graph/draw_context.h"
#include "graph/graph.h"
#include "graph/series.h"
#include "tests/graph/graph_fixture.h"

namespace {

// Shapes that record their names when drawn show the order in which the pass machine reaches them.
// TestShape::draw appends to the vector behind g_drawn, which the fixture points at drawn_ for the
// length of a test, and TestElement counts how often it is asked to build. Shapes are attached to
// an element and enter a list either by a direct insert call or in a rebuild pass. Both lists
// belong to the draw context of graph_, so loops over several cases clear it at the end of each
// round.
std::vector<std::string>* g_drawn = nullptr;

class TestShape : public BGRShape {
public:
    TestShape(BGRPlace place, BGRElement* element, std::string name, int32_t depth, bool ordered,
        RECT area)
        : BGRShape(place, element), name(std::move(name)), ordered(ordered), area(area)
    {
        this->depth = depth;
    }
    // There is no null check, so shapes may be drawn only while a DrawLists fixture is set up.
    void draw(HDC, HDC, BGRDCState*) override { g_drawn->push_back(name); }
    int32_t kind() const override { return 1; }
    // The rebuild pass reads this to choose the list: true sends the shape to the sorted one,
    // false to the flat one.
    bool depthOrdered() const override { return ordered; }
    void prepare() override { ++prepared; }
    bool hitTest(POINT p) const override
    {
        // Left and top belong to the area, right and bottom do not, so the default area of zeros
        // is never hit.
        return p.x >= area.left && p.x < area.right && p.y >= area.top && p.y < area.bottom;
    }
    std::string name;
    bool ordered;
    RECT area;
    int prepared = 0;
};

class TestElement : public BGRElement {
public:
    using BGRElement::BGRElement;
    void buildShapes(bool) override { ++builds; }
    int32_t kind() const override { return 1; }
    int builds = 0;
};

class DrawLists : public OneGraph {
protected:
    void SetUp() override
    {
        OneGraph::SetUp();
        g_drawn = &drawn_;
    }
    void TearDown() override
    {
        // The base goes first, so g_drawn still has its target while the graph is taken down.
        OneGraph::TearDown();
        g_drawn = nullptr;
    }
    TestElement* element(int32_t code = 7)
    {
        return bgrNew<TestElement>(graph_, graph_->drawContext, graph_, code, 0, 0, 0);
    }
    TestShape* shape(TestElement* e, const char* name, int32_t depth, bool ordered = false,
        RECT area = {0, 0, 0, 0})
    {
        return bgrNew<TestShape>(graph_, e, name, depth, ordered, area);
    }

    std::vector<std::string> drawn_;
};

TEST_F(DrawLists, FlatShapesDrawByDepthGreatestFirst)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int32_t>> shapes;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"equal depths keep their order", {{"a5", 5}, {"b9", 9}, {"c5", 5}}, {"b9", "a5", "c5"}},
        {"no depth goes last", {{"none", kBgrNoDepth}, {"d1", 1}, {"d3", 3}}, {"d3", "d1", "none"}},
        {"no depths in insertion order", {{"x", kBgrNoDepth}, {"y", kBgrNoDepth}}, {"x", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BGRDrawContext* dc = graph_->drawContext;
        TestElement* e = element();
        // The direct insert skips the rebuild pass, so the order of insertion is exactly that of
        // the table and ties can be checked.
        for (const auto& [name, depth] : c.shapes)
            bgrInsertFlat(dc, shape(e, name, depth));
        drawn_.clear();
        EXPECT_EQ(bgrDrawPasses(dc, kBgrPassDraw), 0);
        EXPECT_EQ(drawn_, c.order);
        // The clear pass returns 1 where the drawing pass returns 0. It empties the element, shape
        // and flat lists; otherwise the next case would draw these shapes again.
        EXPECT_EQ(bgrDrawPasses(dc, kBgrPassClear), 1);
        EXPECT_EQ(dc->elements, nullptr);
        EXPECT_EQ(dc->shapes, nullptr);
        EXPECT_EQ(dc->flatList, nullptr);
    }
}

TEST_F(DrawLists, PassesRebuildPrepareAndDrawSortedBeforeFlat)
{
    BGRDrawContext* dc = graph_->drawContext;
    TestElement* e = element();
    TestShape* flat = shape(e, "flat", 2);
    TestShape* back = shape(e, "back", 9, true);
    TestShape* front = shape(e, "front", 1, true);
    TestShape* loose = shape(e, "loose", kBgrNoDepth);
    // No shape was inserted by hand: the rebuild pass calls buildShapes and prepare once and
    // distributes the shapes to the two lists.
    EXPECT_EQ(bgrDrawPasses(dc, kBgrPassRebuild), 0);
    EXPECT_EQ(e->builds, 1);
    for (TestShape* s : {flat, back, front, loose})
        EXPECT_EQ(s->prepared, 1);
    // The lists are not merged by depth. "flat" has depth 2 and "front" depth 1, yet "front" is
    // drawn earlier because the whole sorted list precedes the flat one.
    EXPECT_EQ(drawn_, (std::vector<std::string>{"back", "front", "flat", "loose"}));
    // A finished run does not draw again.
    drawn_.clear();
    EXPECT_EQ(bgrDrawPasses(dc, kBgrPassContinue), 0);
    EXPECT_TRUE(drawn_.empty());
    // Redrawing one element sorts its shapes in again and draws them at once.
    bgrRedrawElement(e);
    EXPECT_EQ(drawn_.size(), 4u);
    drawn_.clear();
    bgrDrawPasses(dc, kBgrPassDraw);
    // Still four: the redraw moved the shapes within the lists instead of entering them a second
    // time.
    EXPECT_EQ(drawn_.size(), 4u);
}

TEST_F(DrawLists, SortedListOrdersByDepthThenPosition)
{
    struct Case {
        const char* what;
        int32_t baseKind;
        std::vector<std::tuple<const char*, int32_t, int32_t, int32_t>> shapes;  // depth, a, c
        std::vector<std::string> order;
    };
    // Away from pies positionC decides before positionA; for pies positionA comes first. In the
    // first pie case a7 leads with 7 against 2, although its positionC is 1 against 9, which would
    // put it last under the other rule.
    const Case cases[] = {
        {"greater depth first", 1, {{"near", 1, 0, 0}, {"far", 8, 0, 0}}, {"far", "near"}},
        {"same depth: second key descending", 1, {{"c1", 4, 0, 1}, {"c5", 4, 0, 5}}, {"c5", "c1"}},
        {"same depth and second key: first key descending", 1, {{"a2", 4, 2, 3}, {"a7", 4, 7, 3}},
            {"a7", "a2"}},
        {"pie: first key descending", kBgrPieKind, {{"a2", 4, 2, 9}, {"a7", 4, 7, 1}},
            {"a7", "a2"}},
        {"pie: equal first keys, second not below goes first", kBgrPieKind,
            {{"c1", 4, 3, 1}, {"c2", 4, 3, 2}}, {"c2", "c1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the inserts, because the base kind decides which position is compared first.
        graph_->baseKind = c.baseKind;
        BGRDrawContext* dc = graph_->drawContext;
        TestElement* e = element();
        for (const auto& [name, depth, a, k] : c.shapes) {
            TestShape* s = shape(e, name, depth, true);
            s->positionA = a;
            s->positionC = k;
            // The shape is placed by its keys at this moment, so depth and both positions must be
            // set beforehand.
            bgrInsertSorted(dc, s);
        }
        drawn_.clear();
        bgrDrawPasses(dc, kBgrPassDraw);
        EXPECT_EQ(drawn_, c.order);
        bgrDrawPasses(dc, kBgrPassClear);
    }
}

TEST_F(DrawLists, HitTestsFindTheFrontmostShape)
{
    BGRDrawContext* dc = graph_->drawContext;
    TestElement* under = element(1);
    TestElement* over = element(2);
    TestElement* deep = element(3);
    bgrInsertFlat(dc, shape(under, "under", kBgrNoDepth, false, {0, 0, 50, 50}));
    bgrInsertFlat(dc, shape(over, "over", kBgrNoDepth, false, {20, 20, 80, 80}));
    bgrInsertSorted(dc, shape(deep, "deep", 4, true, {0, 0, 200, 200}));
    struct Case {
        POINT at;
        BGRElement* hit;
    };
    // Point (30, 30) lies in all three areas and goes to "over", inserted last and so drawn on
    // top. Point (5, 5) lies in "under" and "deep"; the flat list wins because it is drawn over
    // the sorted one. Only "deep" reaches (150, 150).
    for (const Case& c : {Case{{30, 30}, over}, Case{{5, 5}, under}, Case{{150, 150}, deep}}) {
        BGRElement* out = nullptr;
        EXPECT_EQ(bgrHitTest(dc, c.at, &out), 0);
        EXPECT_EQ(out, c.hit);
    }
    BGRElement* out = under;
    // On a miss bgrHitTest sets the result to null, while bgrHitTestKeep leaves what the caller
    // had there.
    EXPECT_EQ(bgrHitTest(dc, {500, 500}, &out), -1);
    EXPECT_EQ(out, nullptr);
    out = under;
    EXPECT_EQ(bgrHitTestKeep(dc, {500, 500}, &out), -1);
    EXPECT_EQ(out, under);
}

TEST_F(DrawLists, ElementsBelongToTheirOwner)
{
    TestElement* title = element(kBgrCodeOfOwner);
    TestElement* legend = element(12);
    shape(title, "t1", kBgrNoDepth);
    shape(title, "t2", kBgrNoDepth);
    // An element made with kBgrCodeOfOwner reports the kind of its owner, and the search by code
    // finds it under that kind.
    EXPECT_EQ(bgrElementCode(title), kBgrKindGraph);
    EXPECT_EQ(bgrFindElementByCode(graph_, 12), legend);
    EXPECT_EQ(bgrFindElementByCode(graph_, kBgrKindGraph), title);
    // The element joined its owner when it was made, so adding it again changes nothing and
    // returns 1.
    EXPECT_EQ(bgrOwnerAddElement(graph_, legend), 1);
    EXPECT_EQ(bgrDeleteSubShapes(title), 0);
    EXPECT_EQ(title->shapes, nullptr);
    EXPECT_EQ(graph_->drawContext->shapes, nullptr);
    EXPECT_EQ(bgrOwnerRemoveElement(graph_, legend), 0);
    EXPECT_EQ(bgrOwnerRemoveElement(graph_, legend), 1);
    EXPECT_EQ(bgrFindElementByCode(graph_, 12), nullptr);
    // Once removed from its owner, the element is no longer deleted with the others, so the test
    // has to do it.
    delete legend;
    EXPECT_EQ(bgrDeleteElements(graph_), 0);
    EXPECT_EQ(graph_->drawnElements, nullptr);
    EXPECT_EQ(graph_->drawContext->elements, nullptr);
}

}  // namespace
