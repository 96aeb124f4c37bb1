// Script bodies of an XHTML page in CDATA sections: a "]]>" in the body
// splits it into consecutive sections that carry it whole.

#include <string>

#include <gtest/gtest.h>

#include "web/xhtml/cdata_sections.h"

namespace {

TEST(XhtmlCData, PiecesCarryTheBodyWholeWithoutAnEndMarker)
{
    struct Split {
        std::u16string body;
        std::vector<std::u16string> pieces;
    };
    for (const Split& s :
        {Split{u"var a = 1;", {u"var a = 1;"}}, Split{u"", {u""}}, Split{u"x]]>y", {u"x]]", u">y"}},
            Split{u"]]>]]>", {u"]]", u">]]", u">"}}, Split{u"a]]]>b", {u"a]]]", u">b"}}}) {
        const auto pieces = rfXhtmlCDataPieces(s.body);
        std::u16string joined;
        ASSERT_EQ(pieces.size(), s.pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(std::u16string(pieces[i]), s.pieces[i]);
            EXPECT_EQ(pieces[i].find(u"]]>"), std::u16string_view::npos);
            joined += pieces[i];
        }
        EXPECT_EQ(joined, s.body);
    }
}

}  // namespace
