// The hand-over state: initial values, the growth rule and the entity order.
#include <gtest/gtest.h>

#include "ReaderFixture.h"

namespace {

using namespace JwwGaibu;
using reader_fixture::Read;
using reader_fixture::State;

// Checks the hand-over state by reading the public members of TJGdata directly. Some tests start
// from a default-constructed object, others from one that Read has filled with records. Members
// that are not public are reached through TJGdataTestAccess and State. The expected numbers are
// the rules other code relies on: starting attributes, list lengths and how EntNo refers to the
// other lists.
TEST(State, NewObjectHoldsTheInitialValues) {
    TJGdata g;
    EXPECT_EQ(g.EntN, 0);
    EXPECT_TRUE(g.EntNo.empty());
    EXPECT_EQ(g.EntLineN, 0);
    EXPECT_TRUE(g.EntLine.empty());
    EXPECT_TRUE(g.EntSldG.empty());
    EXPECT_EQ(g.t_MemN, 0);
    EXPECT_TRUE(g.t_Mem.empty());
    EXPECT_EQ(g.t_PLineN, 0);

    // These 100 entries exist before any record is read, unlike the entity lists, which start
    // empty.
    ASSERT_EQ(g.IPoints.size(), 100u);
    for (const auto& p : g.IPoints)
        EXPECT_FALSE(p.flg);
    EXPECT_EQ(g.LGrpStat.size(), 16u);
    EXPECT_EQ(g.LGrpName.size(), 16u);
    // 256 is 16 layers for each of the 16 layer groups.
    EXPECT_EQ(g.LayStat.size(), 256u);
    EXPECT_EQ(g.LayName.size(), 256u);

    for (double s : g.LGrpScale)
        EXPECT_EQ(s, 1.0);
    EXPECT_EQ(g.ZumenXsize, 1189.0);
    EXPECT_EQ(g.ZumenYsize, 841.0);
    // The text kinds are counted from 1, so the loop runs from 1 to 10 and leaves index 0 alone.
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(g.Mojisyu[k].MjsW, 3.0);
        EXPECT_EQ(g.Mojisyu[k].MjsH, 3.0);
        EXPECT_EQ(g.Mojisyu[k].MjsD, 0.0);
        EXPECT_EQ(g.Mojisyu[k].MjsC, 2);
    }
    EXPECT_EQ(g.CurCol, 1);
    EXPECT_EQ(g.CurLtp, 1);
    EXPECT_EQ(g.CurMjsW, 2.0);
    EXPECT_TRUE(g.CurFont.empty());

    const WorkingState w = State(g);
    EXPECT_TRUE(w.FlgLGrp && w.FlgLay && w.FlgCol && w.FlgLtp && w.FlgWid && w.FlgMjs && w.FlgMbs &&
                w.FlgFont && w.FlgPCol && w.FlgSCol);
    EXPECT_EQ(w.Font, u"<ＭＳ ゴシック>");
    // The length counts UTF-16 units: two brackets, two full-width letters, a space and four kana
    // make 9.
    EXPECT_EQ(w.Font.size(), 9u);
    EXPECT_EQ(w.PtCol, 1);

    EXPECT_EQ(g.EntSunLine.att.Col, 1);
    EXPECT_EQ(g.EntSunLine.att.Ltp, 1);
    EXPECT_EQ(g.EntSunLine.x2, 1.0);
}

TEST(State, CurrentAttributesOfANewObject) {
    TJGdata g;
    const TJwwEntAttr a = TJGdataTestAccess::curAttr(g);
    EXPECT_EQ(a.IPNo, 0);
    EXPECT_EQ(a.LGrp, 0);
    EXPECT_EQ(a.Lay, 0);
    EXPECT_EQ(a.Col, 1);
    EXPECT_EQ(a.Ltp, 1);
    EXPECT_EQ(a.Wid, 0);
    EXPECT_EQ(a.Attr, 0);
}

// After n appends the length is the smallest multiple of 1000 not below n.
TEST(State, ListsGrowInStepsOfAThousand) {
    struct Case {
        int appends;
        std::size_t length;
    };
    // 999, 1000 and 1001 stand around the first boundary: the 1000th append still fits, the 1001st
    // adds a second block.
    const Case cases[] = {{1, 1000},    {999, 1000},  {1000, 1000}, {1001, 2000},
                          {1002, 2000}, {2000, 2000}, {2001, 3000}};
    for (const Case& c : cases) {
        TJGdata g;
        for (int i = 0; i < c.appends; ++i)
            TJGdataTestAccess::addEntNo(g, 1, i);
        EXPECT_EQ(g.EntN, c.appends);
        EXPECT_EQ(g.EntNo.size(), c.length) << c.appends << " appends";
        // For 2001 appends this looks at index 2000, the first entry of the third block.
        EXPECT_EQ(g.EntNo[c.appends - 1].no, c.appends - 1);
    }
}

TEST(State, EntityOrderFollowsTheOrderOfAddingAcrossKinds) {
    auto g = Read({u"0 0 1 1", u"ci 5 5 2", u"2 2 3 3"});
    ASSERT_EQ(g->EntN, 3);
    // yn tells the kind and no the index within that kind's own list, so the second segment, third
    // in the order, has no 1.
    EXPECT_EQ(g->EntNo[0].yn, 1);
    EXPECT_EQ(g->EntNo[0].no, 0);
    EXPECT_EQ(g->EntNo[1].yn, 2);
    EXPECT_EQ(g->EntNo[1].no, 0);
    EXPECT_EQ(g->EntNo[2].yn, 1);
    EXPECT_EQ(g->EntNo[2].no, 1);
    EXPECT_EQ(g->EntLine.size(), 1000u);
}

TEST(State, DataFreeReleasesAndDataInitStartsAfresh) {
    auto g = Read({u"0 0 1 1", u"ci 5 5 2", u"lc5", u"hk 2"});
    g->DataFree();
    EXPECT_TRUE(g->EntLine.empty());
    EXPECT_TRUE(g->EntNo.empty());
    EXPECT_TRUE(g->IPoints.empty());
    EXPECT_EQ(g->EntLineN, 0);
    EXPECT_EQ(g->EntN, 0);
    // Set after DataFree, so the check below is about DataInit alone.
    g->RGB[5] = 7;
    g->DataInit();
    EXPECT_EQ(g->IPoints.size(), 100u);
    // The record lc5 had made the current colour 5.
    EXPECT_EQ(g->CurCol, 1);
    EXPECT_EQ(g->Jikukaku, 0.0);
    EXPECT_EQ(g->RGB[5], 7);  // the colour table is left as it was
    TJGdataTestAccess::parse(*g, u"0 0 1 1");
    // A count of 1, not 2, shows that the segment read before DataFree is gone.
    EXPECT_EQ(g->EntLineN, 1);
}

TEST(State, CopyEntAttrCopiesAllSevenFields) {
    TJGdata g;
    TJwwEntAttr a;
    // Seven different values, so that a swapped or forgotten field shows.
    const TJwwEntAttr b{1, 2, 3, 4, 5, 6, 7};
    g.CopyEntAttr(a, b);
    EXPECT_EQ(a.IPNo, 1);
    EXPECT_EQ(a.LGrp, 2);
    EXPECT_EQ(a.Lay, 3);
    EXPECT_EQ(a.Col, 4);
    EXPECT_EQ(a.Ltp, 5);
    EXPECT_EQ(a.Wid, 6);
    EXPECT_EQ(a.Attr, 7);
}

}  // namespace
