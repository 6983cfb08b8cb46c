// The one list of the entity kinds: every kind visited once with its own list, and every
// operation that walks the lists (initialising, releasing, rolling back, settling the lengths,
// giving attributes, writing back) reaching all fifteen.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ReplyFixture.h"
#include "TJGdataAccess.h"
#include "TestSupport.h"
#include "handover/EntityLists.h"
#include "handover/JwwGaibu.h"
#include "platform/FileSystem.h"

namespace {

using namespace JwwGaibu;

// One row of the table of kinds, written out here independently of forEachKind: the code, the
// count field, and what the test looks at in the list.
struct KindRow {
    std::int32_t code;
    std::int32_t TJGdata::*count;
    const void* (*list)(const TJGdata&);
    const void* (*at)(const TJGdata&, std::size_t);
    const TJwwEntAttr& (*att)(const TJGdata&, std::size_t);
    std::size_t (*length)(const TJGdata&);
    std::size_t (*capacity)(const TJGdata&);
};

template <auto List>
KindRow Row(std::int32_t code, std::int32_t TJGdata::*count) {
    return {code,
            count,
            [](const TJGdata& g) -> const void* { return &(g.*List); },
            [](const TJGdata& g, std::size_t i) -> const void* { return &(g.*List)[i]; },
            [](const TJGdata& g, std::size_t i) -> const TJwwEntAttr& { return (g.*List)[i].att; },
            [](const TJGdata& g) { return (g.*List).size(); },
            [](const TJGdata& g) { return (g.*List).capacity(); }};
}

const KindRow kKinds[] = {
    Row<&TJGdata::EntLine>(1, &TJGdata::EntLineN),  Row<&TJGdata::EntCirc>(2, &TJGdata::EntCircN),
    Row<&TJGdata::EntArc>(3, &TJGdata::EntArcN),    Row<&TJGdata::EntText>(4, &TJGdata::EntTextN),
    Row<&TJGdata::EntPnt>(5, &TJGdata::EntPntN),    Row<&TJGdata::EntMark>(6, &TJGdata::EntMarkN),
    Row<&TJGdata::EntDim>(7, &TJGdata::EntDimN),    Row<&TJGdata::EntBlk>(8, &TJGdata::EntBlkN),
    Row<&TJGdata::EntSld2>(9, &TJGdata::EntSld2N),  Row<&TJGdata::EntSld3>(10, &TJGdata::EntSld3N),
    Row<&TJGdata::EntSld4>(11, &TJGdata::EntSld4N), Row<&TJGdata::EntSldC>(12, &TJGdata::EntSldCN),
    Row<&TJGdata::EntSldE>(13, &TJGdata::EntSldEN), Row<&TJGdata::EntSldO>(14, &TJGdata::EntSldON),
    Row<&TJGdata::EntSldG>(15, &TJGdata::EntSldGN),
};
constexpr std::size_t kKindCount = 15;
static_assert(std::size(kKinds) == kKindCount);

const KindRow& RowOf(std::int32_t code) {
    return kKinds[static_cast<std::size_t>(code - 1)];
}

// Records of a hand-over file with one entity of every kind, in the order of the kind codes.
const std::u16string_view kOneOfEach[] = {
    u"0 0 10 0",                 // 1 segment
    u"ci 5 5 2",                 // 2 circle
    u"ci 5 5 2 0 1.5 0.5 0.25",  // 3 arc
    u"ch 1 2 3 4 \"text",        // 4 text
    u"pt 7 8",                   // 5 point
    u"pt 7 8 2 45 3",            // 6 mark
    u"msg",                      // 7 dimension: its line and text
    u"0 0 3 4",
    u"cs 1 1 1 0 \"5 mm",
    u"#",
    u"BL 9 9 door",          // 8 block insertion
    u"sl 0 0 1 1",           // 9 solid of two points
    u"sl 0 0 1 0 1 1",       // 10 of three
    u"sl 0 0 1 0 1 1 0 1",   // 11 of four
    u"sc 1 2 3 4 5 6 7 -1",  // 12 to 15 circular solids
    u"se 1 2 3 4 5 6 7 100",
    u"so 1 2 3 4 5 6 7 1",
    u"sg 1 2 3 4 5 6 7 2",
};

void ParseOneOfEach(TJGdata& g) {
    for (auto line : kOneOfEach)
        TJGdataTestAccess::parse(g, line);
}

std::string OneOfEachFile(int extraSegments) {
    std::string bytes = "\xEF\xBB\xBF";
    for (auto line : kOneOfEach)
        bytes += testing_support::U8(line) + "\r\n";
    for (int i = 0; i < extraSegments; ++i)
        bytes += "0 0 " + std::to_string(i + 1) + " 1\r\n";
    return bytes;
}

// The count and length of the entity order and of every list, by kind code (0 the entity order).
struct Sizes {
    std::int32_t count[kKindCount + 1];
    std::size_t length[kKindCount + 1];
    std::size_t capacity[kKindCount + 1];
};

Sizes SizesOf(const TJGdata& g) {
    Sizes s{};
    s.count[0] = g.EntN;
    s.length[0] = g.EntNo.size();
    s.capacity[0] = g.EntNo.capacity();
    for (const KindRow& r : kKinds) {
        s.count[r.code] = g.*r.count;
        s.length[r.code] = r.length(g);
        s.capacity[r.code] = r.capacity(g);
    }
    return s;
}

TEST(EntityLists, TheFixtureHoldsOneEntityOfEveryKindInCodeOrder) {
    TJGdata g;
    ParseOneOfEach(g);
    ASSERT_EQ(g.EntN, 15);
    for (std::int32_t k = 0; k < 15; ++k) {
        EXPECT_EQ(g.EntNo[k].yn, k + 1);
        EXPECT_EQ(g.EntNo[k].no, 0);
        EXPECT_EQ(g.*RowOf(k + 1).count, 1) << k + 1;
    }
}

TEST(EntityLists, EveryKindIsVisitedOnceWithItsOwnListAndCount) {
    struct Visited {
        std::int32_t code;
        const void* list;
        const void* count;
    };
    TJGdata g;
    const TJGdata& c = g;
    std::vector<Visited> mutableVisits, constVisits;
    forEachKind(g, [&](auto kind, auto& list, std::int32_t& count) {
        mutableVisits.push_back({kind, &list, &count});
    });
    forEachKind(c, [&](auto kind, const auto& list, const std::int32_t& count) {
        constVisits.push_back({kind, &list, &count});
    });
    for (const auto* visits : {&mutableVisits, &constVisits}) {
        ASSERT_EQ(visits->size(), kKindCount);
        for (std::size_t k = 0; k < kKindCount; ++k) {
            SCOPED_TRACE(kKinds[k].code);
            EXPECT_EQ((*visits)[k].code, kKinds[k].code);
            EXPECT_EQ((*visits)[k].list, kKinds[k].list(g));
            EXPECT_EQ((*visits)[k].count, &(g.*kKinds[k].count));
        }
    }

    // The lists that grow by the growth rule: the entity order, then the same fifteen.
    std::vector<const void*> lists, counts;
    forEachList(g, [&](auto& list, std::int32_t& count) {
        lists.push_back(&list);
        counts.push_back(&count);
    });
    ASSERT_EQ(lists.size(), kKindCount + 1);
    EXPECT_EQ(lists[0], &g.EntNo);
    EXPECT_EQ(counts[0], &g.EntN);
    for (std::size_t k = 0; k < kKindCount; ++k) {
        EXPECT_EQ(lists[k + 1], kKinds[k].list(g)) << kKinds[k].code;
        EXPECT_EQ(counts[k + 1], &(g.*kKinds[k].count)) << kKinds[k].code;
    }
}

TEST(EntityLists, EachEntryOfTheEntityOrderFindsItsEntity) {
    TJGdata g;
    ParseOneOfEach(g);
    TJGdataTestAccess::parse(g, u"ci 1 1 1");  // a second of a kind: index 1
    const TJGdata& c = g;
    for (std::int32_t i = 0; i < c.EntN; ++i) {
        const TJwwEntNo en = c.EntNo[i];
        SCOPED_TRACE(en.yn);
        int calls = 0;
        const bool found = visitEntity(c, en, [&](auto kind, const auto& entity) {
            ++calls;
            EXPECT_EQ(kind, en.yn);
            EXPECT_EQ(&entity, RowOf(en.yn).at(c, static_cast<std::size_t>(en.no)));
        });
        EXPECT_TRUE(found);
        EXPECT_EQ(calls, 1);
    }
}

TEST(EntityLists, AnEntryThatNamesNoEntityFindsNothing) {
    struct Case {
        const char* name;
        TJwwEntNo en;
        std::function<void(TJGdata&)> setup;
    };
    const Case cases[] = {
        {"kind 0", {0, 0}, {}},
        {"kind 16", {16, 0}, {}},
        {"negative kind", {-1, 0}, {}},
        {"negative index", {kLine, -1}, {}},
        {"index at the count", {kCircle, 1}, {}},
        {"index past the count, inside the length", {kSolidG, 999}, {}},
        {"count past the length",
         {kLine, 1000},
         [](TJGdata& g) { g.EntLineN = 2000; }},  // a caller put them out of step
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TJGdata g;
        ParseOneOfEach(g);
        if (k.setup) k.setup(g);
        int calls = 0;
        EXPECT_FALSE(visitEntity(g, k.en, [&](auto, auto&) { ++calls; }));
        EXPECT_EQ(calls, 0);
    }
}

TEST(EntityLists, DataInitEmptiesAndDataFreeReleasesEveryList) {
    TJGdata g;
    ParseOneOfEach(g);
    Sizes s = SizesOf(g);
    for (std::size_t k = 0; k <= kKindCount; ++k) {
        EXPECT_EQ(s.count[k], k == 0 ? 15 : 1) << k;
        EXPECT_EQ(s.length[k], 1000u) << k;
    }

    g.DataInit();
    s = SizesOf(g);
    for (std::size_t k = 0; k <= kKindCount; ++k) {
        EXPECT_EQ(s.count[k], 0) << k;
        EXPECT_EQ(s.length[k], 0u) << k;
    }

    ParseOneOfEach(g);
    g.DataFree();
    s = SizesOf(g);
    for (std::size_t k = 0; k <= kKindCount; ++k) {
        EXPECT_EQ(s.count[k], 0) << k;
        EXPECT_EQ(s.capacity[k], 0u) << k;
    }
}

// A file with one entity of every kind in its first piece and a read error in its last: every
// list is as it was before. Read without the error, every list has its entity and the length of
// the growth rule.
TEST(EntityLists, AReadingRollsBackAndSettlesEveryList) {
    testing_support::TempDir dir;
    const int segments = 20000;  // past the first piece of the file
    const std::string bytes = OneOfEachFile(segments);
    testing_support::WriteBytes(dir.path() / "JWC_TEMP.TXT", bytes);
    TJGdataTestAccess::ReadingFaults noThreads;
    noThreads.noThreads = true;
    TJGdataTestAccess::setReadingFaults(&noThreads);

    TJGdata g, before;
    ParseOneOfEach(g);
    ParseOneOfEach(before);
    platform::FileFaults failing;
    failing.failReadAt = bytes.size() - 1;
    platform::SetFileFaultsForTesting(&failing);
    g.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
    platform::SetFileFaultsForTesting(nullptr);
    const Sizes got = SizesOf(g), want = SizesOf(before);
    for (std::size_t k = 0; k <= kKindCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(got.count[k], want.count[k]);
        EXPECT_EQ(got.length[k], want.length[k]);
    }

    TJGdata read;
    read.OpenTempFile(dir.file(u"JWC_TEMP.TXT"));
    TJGdataTestAccess::setReadingFaults(nullptr);
    const Sizes s = SizesOf(read);
    EXPECT_EQ(s.count[0], 15 + segments);
    EXPECT_EQ(s.length[0], 21000u);
    EXPECT_EQ(s.count[kLine], 1 + segments);
    EXPECT_EQ(s.length[kLine], 21000u);
    for (std::size_t k = 2; k <= kKindCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(s.count[k], 1);
        EXPECT_EQ(s.length[k], 1000u);
    }
}

// Every appender that takes attributes gives them to the entity it appended, whatever its kind.
TEST(EntityLists, GivenAttributesReachEveryKindThatCanBeAppended) {
    const TJwwEntAttr at{3, 4, 5, 6, 7, 8, 16};
    struct Case {
        std::int32_t kind;
        std::function<void(TJGdata&)> append;
    };
    const Case cases[] = {
        {kLine, [&](TJGdata& g) { g.A_Line(at, 0, 0, 1, 1); }},
        {kCircle, [&](TJGdata& g) { g.A_Circle(at, 0, 0, 1); }},
        {kArc, [&](TJGdata& g) { g.A_Arc(at, 0, 0, 1, 0, 90, 1, 0); }},
        {kText, [&](TJGdata& g) { g.A_Text(at, 0, 0, 0, 1, 0, u"t"); }},
        {kPoint, [&](TJGdata& g) { g.A_Ten(at, 1, 1); }},
        {kMark, [&](TJGdata& g) { g.A_Mark(at, 1, 1, 2, 45, 3); }},
        {kDim, [&](TJGdata& g) { g.A_Dim(at, 0, 0, 1, 0, 0, 0, 1, 0, u"d"); }},
        {kSolid2, [&](TJGdata& g) { g.A_Solid2(at, 0, 0, 1, 1); }},
        {kSolid3, [&](TJGdata& g) { g.A_Solid3(at, 0, 0, 1, 0, 1, 1); }},
        {kSolid4, [&](TJGdata& g) { g.A_Solid4(at, 0, 0, 1, 0, 1, 1, 0, 1); }},
        {kSolidC, [&](TJGdata& g) { g.A_SolidC(at, 1, 2, 3, 4, 5, 6, 7, -1); }},
        {kSolidE, [&](TJGdata& g) { g.A_SolidD(at, 1, 2, 3, 4, 5, 6, 7, 100); }},
        {kSolidO, [&](TJGdata& g) { g.A_SolidO(at, 1, 2, 3, 4, 5, 6, 7, 1); }},
        {kSolidG, [&](TJGdata& g) { g.A_SolidG(at, 1, 2, 3, 4, 5, 6, 7, 2); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        TJGdata g;
        ParseOneOfEach(g);  // an entity of every kind before it keeps its own attributes
        k.append(g);
        ASSERT_EQ(g.EntN, 16);
        ASSERT_EQ(g.EntNo[15].yn, k.kind);
        ASSERT_EQ(g.EntNo[15].no, 1);
        const TJwwEntAttr& got = RowOf(k.kind).att(g, 1);
        EXPECT_EQ(got.IPNo, at.IPNo);
        EXPECT_EQ(got.LGrp, at.LGrp);
        EXPECT_EQ(got.Lay, at.Lay);
        EXPECT_EQ(got.Col, at.Col);
        EXPECT_EQ(got.Ltp, at.Ltp);
        EXPECT_EQ(got.Wid, at.Wid);
        EXPECT_EQ(got.Attr, at.Attr);
        EXPECT_EQ(RowOf(k.kind).att(g, 0).Attr, 0);
    }
}

// The write-back sends every kind but the block insertion as a command of its own kind: read
// again, each list but the blocks holds its one entity.
TEST(EntityLists, TheWriteBackSendsEveryKindAsItself) {
    TJGdata g;
    ParseOneOfEach(g);
    g.S_Init();
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    TJGdata again;
    for (const auto& line : reply_fixture::ReplyLines(g))
        TJGdataTestAccess::parse(again, line);
    const Sizes s = SizesOf(again);
    EXPECT_EQ(s.count[0], 14);
    for (std::size_t k = 1; k <= kKindCount; ++k)
        EXPECT_EQ(s.count[k], k == kBlock ? 0 : 1) << k;
}

}  // namespace
