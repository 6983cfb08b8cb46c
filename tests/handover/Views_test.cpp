// The views of the lists up to their counts: a range-for over them sees the stored entities only,
// while the vectors themselves are longer (they grow 1000 entries at a time).
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "ReaderFixture.h"

namespace {

using namespace JwwGaibu;
using reader_fixture::Read;

// One record of every kind; each is read twice, so that every list holds two entities. Every
// entity's first coordinate is 7, which no zero entry past the count has.
struct KindCase {
    std::int32_t kind;
    std::u16string_view record;
};
const KindCase kKinds[] = {
    {kLine, u"7 1 2 3"},
    {kCircle, u"ci 7 1 2"},
    {kArc, u"ci 7 1 2 0 90 1 0"},
    {kText, u"ch 7 1 1 0 \"abc"},
    {kPoint, u"pt 7 1"},
    {kMark, u"pt 7 1 1 0 3"},
    {kBlock, u"BL 7 1 door"},
    {kSolid2, u"sl 7 1 2 3"},
    {kSolid3, u"sl 7 1 2 3 4 0"},
    {kSolid4, u"sl 7 1 2 3 4 0 5 -1"},
    {kSolidC, u"sc 7 1 2 1 0 0 90 0"},
    {kSolidE, u"se 7 1 2 1 0 0 90 0"},
    {kSolidO, u"so 7 1 2 1 0 0 90 1"},
    {kSolidG, u"sg 7 1 2 1 0 0 90 1"},
};

// The size of the read-only and the changeable view of one kind's list, its count, the vector's
// length, and whether every element of the view is a stored entity (first coordinate 7).
struct ListFacts {
    std::size_t constView, view, vector;
    std::int32_t count;
    bool allReal;
};

template <class T, class First>
ListFacts Facts(std::span<T> view, std::span<const T> constView, const std::vector<T>& list,
                std::int32_t count, First first) {
    bool real = true;
    for (const T& e : constView)  // the way a tool iterates
        real = real && first(e) == 7.0;
    return {constView.size(), view.size(), list.size(), count, real};
}

ListFacts FactsOf(TJGdata& g, std::int32_t kind) {
    const TJGdata& c = g;
    auto x1 = [](const auto& e) { return e.x1; };
    auto cx = [](const auto& e) { return e.cx; };
    auto px = [](const auto& e) { return e.px; };
    switch (kind) {
        case kLine:
            return Facts(g.Lines(), c.Lines(), g.EntLine, g.EntLineN, x1);
        case kCircle:
            return Facts(g.Circles(), c.Circles(), g.EntCirc, g.EntCircN, cx);
        case kArc:
            return Facts(g.Arcs(), c.Arcs(), g.EntArc, g.EntArcN, cx);
        case kText:
            return Facts(g.Texts(), c.Texts(), g.EntText, g.EntTextN, x1);
        case kPoint:
            return Facts(g.Points(), c.Points(), g.EntPnt, g.EntPntN, px);
        case kMark:
            return Facts(g.Marks(), c.Marks(), g.EntMark, g.EntMarkN, px);
        case kDim:
            return Facts(g.Dims(), c.Dims(), g.EntDim, g.EntDimN,
                         [](const TJwwEntDim& d) { return d.lin.x1; });
        case kBlock:
            return Facts(g.Blocks(), c.Blocks(), g.EntBlk, g.EntBlkN, px);
        case kSolid2:
            return Facts(g.Solids2(), c.Solids2(), g.EntSld2, g.EntSld2N, x1);
        case kSolid3:
            return Facts(g.Solids3(), c.Solids3(), g.EntSld3, g.EntSld3N, x1);
        case kSolid4:
            return Facts(g.Solids4(), c.Solids4(), g.EntSld4, g.EntSld4N, x1);
        case kSolidC:
            return Facts(g.SolidsC(), c.SolidsC(), g.EntSldC, g.EntSldCN, cx);
        case kSolidE:
            return Facts(g.SolidsE(), c.SolidsE(), g.EntSldE, g.EntSldEN, cx);
        case kSolidO:
            return Facts(g.SolidsO(), c.SolidsO(), g.EntSldO, g.EntSldON, cx);
        case kSolidG:
            return Facts(g.SolidsG(), c.SolidsG(), g.EntSldG, g.EntSldGN, cx);
    }
    ADD_FAILURE() << "no view for kind " << kind;
    return {};
}

std::unique_ptr<TJGdata> EveryKindTwice() {
    auto g = Read({});
    for (int round = 0; round < 2; ++round) {
        for (const KindCase& k : kKinds)
            TJGdataTestAccess::parse(*g, k.record);
        // A dimension: "msg", its measuring line, its text.
        TJGdataTestAccess::parse(*g, u"msg");
        TJGdataTestAccess::parse(*g, u"7 0 9 0");
        TJGdataTestAccess::parse(*g, u"cs 4 1 1 0 \"9");
    }
    return g;
}

TEST(Views, EveryListIsSeenUpToItsCount) {
    auto g = EveryKindTwice();
    for (std::int32_t kind = kLine; kind <= kSolidG; ++kind) {
        SCOPED_TRACE(kind);
        const ListFacts f = FactsOf(*g, kind);
        EXPECT_EQ(f.count, 2);
        EXPECT_EQ(f.constView, 2u);
        EXPECT_EQ(f.view, 2u);
        EXPECT_EQ(f.vector, 1000u);  // the vector itself holds 998 empty entries more
        EXPECT_TRUE(f.allReal);
    }
    EXPECT_EQ(g->EntN, 30);
    EXPECT_EQ(g->EntNo.size(), 1000u);
    EXPECT_EQ(std::as_const(*g).EntityOrder().size(), 30u);
}

TEST(Views, TheEntityOrderNamesAnEntityOfEveryView) {
    auto g = EveryKindTwice();
    std::vector<std::size_t> seen(kSolidG + 1);
    for (const TJwwEntNo& e : std::as_const(*g).EntityOrder()) {
        ASSERT_GE(e.yn, kLine);
        ASSERT_LE(e.yn, kSolidG);
        EXPECT_LT(static_cast<std::size_t>(e.no), FactsOf(*g, e.yn).constView);
        ++seen[static_cast<std::size_t>(e.yn)];
    }
    for (std::int32_t kind = kLine; kind <= kSolidG; ++kind)
        EXPECT_EQ(seen[static_cast<std::size_t>(kind)], 2u) << kind;
}

TEST(Views, ChangesThroughTheViewReachTheList) {
    auto g = Read({u"0 0 1 1", u"ci 0 0 2"});
    for (TJwwEntLine& l : g->Lines())
        l.att.LGrp = 5;
    g->Circles()[0].cr = 3;
    EXPECT_EQ(g->EntLine[0].att.LGrp, 5);
    EXPECT_EQ(g->EntCirc[0].cr, 3.0);
}

TEST(Views, TheReplyIsSeenUpToItsLineCount) {
    TJGdata g;
    EXPECT_TRUE(g.ReplyLines().empty());
    g.SendMem(u"lg0");
    g.S_Comment(u"x");
    ASSERT_EQ(g.ReplyLines().size(), 2u);
    EXPECT_EQ(g.t_Mem.size(), 1000u);
    EXPECT_EQ(g.ReplyLines()[1], u"h#x");
    g.StopJwwGaibu();
    EXPECT_TRUE(g.ReplyLines().empty());
}

// A count that a tool set wrongly never makes a view reach past its vector.
TEST(Views, ACountOutsideTheVectorIsClamped) {
    struct Case {
        std::int32_t count;
        std::size_t size;
    };
    const std::vector<int> list(3, 1);
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{2, 2}, Case{3, 3}, Case{4, 3}}) {
        EXPECT_EQ(UpToCount(list, c.count).size(), c.size) << c.count;
    }
    TJGdata g;
    g.EntLineN = 5;  // no vector behind it
    EXPECT_TRUE(g.Lines().empty());
}

}  // namespace
