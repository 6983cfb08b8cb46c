// What was read, as plain C records: the settings, the current attributes, the indicated points,
// every entity kind one by one and in bulk, the entity order and the reply's lines.
#include <algorithm>
#include <cstring>
#include <span>

#include "Boundary.h"
#include "handover/EntityLists.h"

using jww_capi::Flag;
using jww_capi::InRange;
using jww_capi::ToC;
using jww_capi::WithHandle;
namespace jg = JwwGaibu;

namespace {

using jww_capi::ToC;

// The records of one text family, made on the first request after the store changed.
using Texts = jww_handover::Texts;

// Adds two entries per text, `fo` before `st`; jww_get_texts counts on this order when it looks
// them up.
const Texts& TextStrings(jww_handover& h) {
    Texts& t = h.texts;
    if (!t.ready) {
        // `ready` is false also when an earlier attempt ran out of memory midway. Clearing drops
        // its partial entries, which would otherwise shift all indexes.
        t.clear();
        for (const jg::TJwwEntText& e : h.jg.Texts()) {
            t.add(e.fo);
            t.add(e.st);
        }
        // Set last, so that only a complete family counts as made.
        t.ready = true;
    }
    return t;
}

// The strings are those of the text record inside each dimension, two per dimension as in
// TextStrings.
const Texts& DimStrings(jww_handover& h) {
    Texts& t = h.dims;
    if (!t.ready) {
        t.clear();
        for (const jg::TJwwEntDim& e : h.jg.Dims()) {
            t.add(e.txt.fo);
            t.add(e.txt.st);
        }
        t.ready = true;
    }
    return t;
}

// Only one string per block, so the entry number equals the block's index.
const Texts& BlockStrings(jww_handover& h) {
    Texts& t = h.blocks;
    if (!t.ready) {
        t.clear();
        for (const jg::TJwwEntBlk& e : h.jg.Blocks())
            t.add(e.nam);
        t.ready = true;
    }
    return t;
}

// ZumenFile, the 16 layer-group names, the 256 layer names and CurFont, in this order.
constexpr std::size_t kZumenFile = 0, kLGrpName = 1, kLayName = 17, kCurFont = 273;

const Texts& SettingStrings(jww_handover& h) {
    Texts& t = h.settings;
    if (!t.ready) {
        t.clear();
        t.add(h.jg.ZumenFile);
        // Missing names are filled up with empty ones, so the fixed indexes hold whatever the
        // list's length. With 10 group names, entries 11 to 16 are empty and the first layer name
        // is still entry 17. CurFont follows at 1 + 16 + 256 = 273.
        for (std::size_t k = 0; k < 16; ++k)
            t.add(k < h.jg.LGrpName.size() ? h.jg.LGrpName[k] : std::u16string());
        for (std::size_t k = 0; k < 256; ++k)
            t.add(k < h.jg.LayName.size() ? h.jg.LayName[k] : std::u16string());
        t.add(h.jg.CurFont);
        t.ready = true;
    }
    return t;
}

// The strings are made in a const call: the cache belongs to the handle, not to its state.
jww_handover& Cache(const jww_handover& h) {
    // Casting const away is allowed because jww_create makes the handle as a non-const object. It
    // also means that a getter with a const handle can write to the caches: calls on one handle
    // from several threads need a lock of the caller.
    return const_cast<jww_handover&>(h);
}

// The 0 fills the four bytes after CrvNo, so that the coordinates start at a multiple of 8.
jww_line ToC(const jg::TJwwEntLine& e) {
    return jww_line{ToC(e.att), e.CrvNo, 0, e.x1, e.y1, e.x2, e.y2};
}

// The strings come from the caller, since they live in the handle's cache and not in the entry.
// `t` starts without values, so a field added to jww_text must be set here as well.
jww_text ToC(const jg::TJwwEntText& e, jww_string fo, jww_string st) {
    jww_text t;
    t.att = ToC(e.att);
    t.no = e.no;
    t.cc = e.cc;
    t.cn = e.cn;
    t.reserved = 0;
    t.mw = e.mw;
    t.mh = e.mh;
    t.md = e.md;
    t.x1 = e.x1;
    t.y1 = e.y1;
    t.x2 = e.x2;
    t.y2 = e.y2;
    t.fo = fo;
    t.st = st;
    return t;
}

// Serves both SolidsC and SolidsE. The second 0 fills the record up after the integer `fl`.
jww_solid_c ToC(const jg::TJwwEntSldC& e) {
    return jww_solid_c{ToC(e.att), e.Color, 0, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl, 0};
}

// Serves both SolidsO and SolidsG. `ri` is a double, so nothing has to be filled up at the end.
jww_solid_d ToC(const jg::TJwwEntSldD& e) {
    return jww_solid_d{ToC(e.att), e.Color, 0, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri};
}

// Copies entries first .. first + count - 1 of `list`, each made by `convert(entry, index)`.
template <class C, class List, class Convert>
jww_result CopyRange(const List& list, std::int32_t first, std::int32_t count, C* out,
                     Convert&& convert) {
    const auto n = static_cast<std::int32_t>(list.size());
    // With 5 entries, first 3 and count 2 pass (3 <= 5 - 2), count 3 does not (3 <= 2 fails).
    // InRange subtracts instead of adding, so huge arguments cannot overflow, and after it `first
    // + i` stays below the list's size.
    if (!InRange(first, count, n)) return JWW_ERROR_INDEX_OUT_OF_RANGE;
    // An empty range needs no buffer, so NULL is accepted with count 0.
    if (count > 0 && !out) return JWW_ERROR_NULL_ARGUMENT;
    // `convert` gets the index in the whole list, not in `out`, because the strings are looked up
    // by it.
    for (std::int32_t i = 0; i < count; ++i)
        out[i] =
            convert(list[static_cast<std::size_t>(first + i)], static_cast<std::size_t>(first + i));
    return JWW_OK;
}

// One record: a range of one.
template <class C, class List, class Convert>
jww_result CopyOne(const List& list, std::int32_t index, C* out, Convert&& convert) {
    // The pointer is checked before the index here, the other way round than in CopyRange: NULL
    // with a bad index gives JWW_ERROR_NULL_ARGUMENT.
    if (!out) return JWW_ERROR_NULL_ARGUMENT;
    if (index < 0 || index >= static_cast<std::int32_t>(list.size()))
        return JWW_ERROR_INDEX_OUT_OF_RANGE;
    return CopyRange(list, index, 1, out, convert);
}

// The bulk and the single form of a kind whose records hold no string.
#define JWW_PLAIN_RECORDS(one, many, ctype, view, convert)                                       \
    jww_result one(const jww_handover* h, std::int32_t index, ctype* out) {                      \
        return WithHandle(h, [&](const jww_handover& handle) -> jww_result {                     \
            return CopyOne(handle.jg.view(), index, out,                                         \
                           [](const auto& e, std::size_t) { return convert; });                  \
        });                                                                                      \
    }                                                                                            \
    jww_result many(const jww_handover* h, std::int32_t first, std::int32_t count, ctype* out) { \
        return WithHandle(h, [&](const jww_handover& handle) -> jww_result {                     \
            return CopyRange(handle.jg.view(), first, count, out,                                \
                             [](const auto& e, std::size_t) { return convert; });                \
        });                                                                                      \
    }

}  // namespace

extern "C" {

// ---- Settings, current attributes, indicated points ------------------------------------------

jww_result jww_get_settings(const jww_handover* h, jww_settings* out, std::size_t size) {
    return WithHandle(h, [&](const jww_handover& handle) -> jww_result {
        if (!out) return JWW_ERROR_NULL_ARGUMENT;
        // A smaller size is refused, since the record is copied whole or not at all.
        if (size < sizeof(jww_settings)) return JWW_ERROR_INVALID_ARGUMENT;
        const jg::TJGdata& d = handle.jg;
        // Making the strings can run out of memory; as it happens before `out` is written, the
        // caller's record is then unchanged. The names in the record point into the handle and
        // last until the next read.
        const Texts& names = SettingStrings(Cache(handle));
        jww_settings s;
        // Also zeroes the padding and the entries that the shorter lists below leave unset.
        std::memset(&s, 0, sizeof s);
        s.MojiCode = Flag(d.MojiCode);
        s.Zusun = Flag(d.Zusun);
        s.WidF = Flag(d.WidF);
        s.IPointN = d.IPointN;
        s.ZumenFile = names.at(kZumenFile);
        s.Jikukaku = d.Jikukaku;
        // The length comes from the layer's array, so the C array must have room for at least as
        // many scales. The same holds for Mojisyu and RGB below.
        std::copy(d.LGrpScale.begin(), d.LGrpScale.end(), s.LGrpScale);
        s.ZumenXsize = d.ZumenXsize;
        s.ZumenYsize = d.ZumenYsize;
        for (std::size_t k = 0; k < d.Mojisyu.size(); ++k) {
            const jg::MojisyuEntry& m = d.Mojisyu[k];
            s.Mojisyu[k] = jww_mojisyu{m.MjsW, m.MjsH, m.MjsD, m.MjsC, 0};
        }
        s.AreaX1 = d.AreaX1;
        s.AreaY1 = d.AreaY1;
        s.AreaX2 = d.AreaX2;
        s.AreaY2 = d.AreaY2;
        std::copy(d.RGB.begin(), d.RGB.end(), s.RGB);
        // Bounded by both the C array and the layer's list; entries beyond a shorter list stay 0.
        for (std::size_t k = 0; k < 16 && k < d.LGrpStat.size(); ++k)
            s.LGrpStat[k] = d.LGrpStat[k];
        for (std::size_t k = 0; k < 256 && k < d.LayStat.size(); ++k)
            s.LayStat[k] = d.LayStat[k];
        // No bound by the layer's list is needed, because SettingStrings adds exactly 16 and 256
        // names.
        for (std::size_t k = 0; k < 16; ++k)
            s.LGrpName[k] = names.at(kLGrpName + k);
        for (std::size_t k = 0; k < 256; ++k)
            s.LayName[k] = names.at(kLayName + k);
        // A caller built against a later header gets what this one knows, and zeros after it.
        std::memset(out, 0, size);
        // Copies no more than `size` bytes, thanks to the check at the top. If the caller's record
        // is 8 bytes longer, those 8 stay 0.
        std::memcpy(out, &s, sizeof s);
        return JWW_OK;
    });
}

// Follows the pattern of jww_get_settings: check the size, fill a zeroed local record, then clear
// and copy.
jww_result jww_get_current(const jww_handover* h, jww_current* out, std::size_t size) {
    return WithHandle(h, [&](const jww_handover& handle) -> jww_result {
        if (!out) return JWW_ERROR_NULL_ARGUMENT;
        if (size < sizeof(jww_current)) return JWW_ERROR_INVALID_ARGUMENT;
        const jg::TJGdata& d = handle.jg;
        jww_current c;
        std::memset(&c, 0, sizeof c);
        c.CurLGrp = d.CurLGrp;
        c.CurLay = d.CurLay;
        c.CurCol = d.CurCol;
        c.CurLtp = d.CurLtp;
        c.CurWid = d.CurWid;
        c.CurMjs = d.CurMjs;
        c.CurMjsW = d.CurMjsW;
        c.CurMjsH = d.CurMjsH;
        c.CurMjsD = d.CurMjsD;
        c.CurMjsC = d.CurMjsC;
        // The font name is the last entry of the settings family, so the first call here makes all
        // the setting strings.
        c.CurFont = SettingStrings(Cache(handle)).at(kCurFont);
        // From here on nothing can throw, so `out` is written completely or not at all.
        std::memset(out, 0, size);
        std::memcpy(out, &c, sizeof c);
        return JWW_OK;
    });
}

jww_result jww_get_a_colours(const jww_handover* h, std::int32_t* aCol, std::int32_t* aSCol) {
    return WithHandle(h, [&](const jww_handover& handle) -> jww_result {
        // Both pointers are optional; NULL skips that value.
        if (aCol) *aCol = handle.jg.aCol;
        if (aSCol) *aSCol = handle.jg.aSCol;
        return JWW_OK;
    });
}

namespace {
// The unnamed index is there because CopyOne and CopyRange call every converter with an entry and
// its index.
jww_ind_point IndPoint(const jg::TJwwIndPoint& p, std::size_t) {
    return jww_ind_point{Flag(p.flg), p.sta, p.x, p.y};
}
}  // namespace

jww_result jww_get_ind_point(const jww_handover* h, std::int32_t k, jww_ind_point* out) {
    return WithHandle(h, [&](const jww_handover& handle) -> jww_result {
        // The limit is the length of IPoints; IPointN is not consulted.
        return CopyOne(handle.jg.IPoints, k, out, IndPoint);
    });
}

jww_result jww_get_ind_points(const jww_handover* h, std::int32_t first, std::int32_t count,
                              jww_ind_point* out) {
    return WithHandle(h, [&](const jww_handover& handle) -> jww_result {
        return CopyRange(handle.jg.IPoints, first, count, out, IndPoint);
    });
}

// ---- Entities --------------------------------------------------------------------------------

// The C kinds are the layer's, code for code: a kind added to the layer's list does not compile
// here until the interface has its code, its record and its getters.
static_assert(JWW_KIND_SOLID_G == jg::kKindCount, "every entity kind needs its C code and record");

jww_result jww_count(const jww_handover* h, std::int32_t kind, std::int32_t* n) {
    return WithHandle(h, [&](const jww_handover& handle) -> jww_result {
        if (!n) return JWW_ERROR_NULL_ARGUMENT;
        const jg::TJGdata& d = handle.jg;
        std::size_t count = 0;
        // The entity order is not one of the kinds that forEachKind visits, so it is counted
        // apart.
        bool known = kind == JWW_ORDER;
        if (known) count = d.EntityOrder().size();
        // The list is first cut by UpToCount to the count that comes with it, so the number given
        // can be smaller than the list's own size. The `return` in the lambda only skips one kind;
        // the walk goes on to the next.
        jg::forEachKind(d, [&](auto k, const auto& list, std::int32_t listCount) {
            if (kind != k) return;
            known = true;
            count = jg::UpToCount(list, listCount).size();
        });
        // `known` keeps an empty list apart from an unknown kind: the first gives 0 and JWW_OK,
        // the second an error with *n left as it was.
        if (!known) return JWW_ERROR_INVALID_ARGUMENT;
        *n = static_cast<std::int32_t>(count);
        return JWW_OK;
    });
}

// In the last macro argument, `e` is the entry, the parameter of the lambda inside the macro. A
// braced record needs parentheses around it, as the preprocessor would otherwise split it at its
// commas; a call such as ToC(e) does not.
JWW_PLAIN_RECORDS(jww_get_line, jww_get_lines, jww_line, Lines, ToC(e))
JWW_PLAIN_RECORDS(jww_get_circle, jww_get_circles, jww_circle, Circles,
                  (jww_circle{ToC(e.att), e.cx, e.cy, e.cr}))
JWW_PLAIN_RECORDS(jww_get_arc, jww_get_arcs, jww_arc, Arcs,
                  (jww_arc{ToC(e.att), e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka}))
JWW_PLAIN_RECORDS(jww_get_point, jww_get_points, jww_point, Points,
                  (jww_point{ToC(e.att), e.px, e.py}))
JWW_PLAIN_RECORDS(jww_get_mark, jww_get_marks, jww_mark, Marks,
                  (jww_mark{ToC(e.att), e.px, e.py, e.bai, e.ang, e.cod, 0}))
JWW_PLAIN_RECORDS(jww_get_solid2, jww_get_solids2, jww_solid2, Solids2,
                  (jww_solid2{ToC(e.att), e.Color, 0, e.x1, e.y1, e.x2, e.y2}))
JWW_PLAIN_RECORDS(jww_get_solid3, jww_get_solids3, jww_solid3, Solids3,
                  (jww_solid3{ToC(e.att), e.Color, 0, e.x1, e.y1, e.x2, e.y2, e.x3, e.y3}))
JWW_PLAIN_RECORDS(jww_get_solid4, jww_get_solids4, jww_solid4, Solids4,
                  (jww_solid4{ToC(e.att), e.Color, 0, e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4,
                              e.y4}))
JWW_PLAIN_RECORDS(jww_get_solid_c, jww_get_solids_c, jww_solid_c, SolidsC, ToC(e))
JWW_PLAIN_RECORDS(jww_get_solid_e, jww_get_solids_e, jww_solid_c, SolidsE, ToC(e))
JWW_PLAIN_RECORDS(jww_get_solid_o, jww_get_solids_o, jww_solid_d, SolidsO, ToC(e))
JWW_PLAIN_RECORDS(jww_get_solid_g, jww_get_solids_g, jww_solid_d, SolidsG, ToC(e))
JWW_PLAIN_RECORDS(jww_get_ent_no, jww_get_ent_nos, jww_ent_no, EntityOrder,
                  (jww_ent_no{e.yn, e.no}))

// The kinds with strings: the strings of record k are entries 2k and 2k + 1 (one for blocks).

jww_result jww_get_texts(const jww_handover* h, std::int32_t first, std::int32_t count,
                         jww_text* out) {
    return WithHandle(h, [&](const jww_handover& handle) -> jww_result {
        const std::span<const jg::TJwwEntText> list = handle.jg.Texts();
        // Checked before the strings are made, so a wrong range costs no conversion. CopyRange
        // tests it again.
        if (!InRange(first, count, static_cast<std::int32_t>(list.size())))
            return JWW_ERROR_INDEX_OUT_OF_RANGE;
        // Leaves before the cache is touched; `out` may be NULL here.
        if (count == 0) return JWW_OK;
        // The first request converts the strings of all texts, not just of the range. Later calls
        // then add nothing to the buffer, and pointers from earlier calls stay valid until the
        // store changes.
        const Texts& s = TextStrings(Cache(handle));
        return CopyRange(list, first, count, out, [&](const jg::TJwwEntText& e, std::size_t k) {
            return ToC(e, s.at(2 * k), s.at(2 * k + 1));
        });
    });
}

// The bulk form looks at the range first, so a bad index with a NULL `out` gives
// JWW_ERROR_INDEX_OUT_OF_RANGE, unlike the kinds without strings.
jww_result jww_get_text(const jww_handover* h, std::int32_t index, jww_text* out) {
    return jww_get_texts(h, index, 1, out);
}

jww_result jww_get_dims(const jww_handover* h, std::int32_t first, std::int32_t count,
                        jww_dim* out) {
    return WithHandle(h, [&](const jww_handover& handle) -> jww_result {
        const std::span<const jg::TJwwEntDim> list = handle.jg.Dims();
        if (!InRange(first, count, static_cast<std::int32_t>(list.size())))
            return JWW_ERROR_INDEX_OUT_OF_RANGE;
        if (count == 0) return JWW_OK;
        const Texts& s = DimStrings(Cache(handle));
        return CopyRange(list, first, count, out, [&](const jg::TJwwEntDim& e, std::size_t k) {
            // A dimension carries a whole line and a whole text record, each with its own
            // attributes, made by the same converters as the single kinds.
            return jww_dim{ToC(e.att), ToC(e.lin), ToC(e.txt, s.at(2 * k), s.at(2 * k + 1))};
        });
    });
}

jww_result jww_get_dim(const jww_handover* h, std::int32_t index, jww_dim* out) {
    return jww_get_dims(h, index, 1, out);
}

jww_result jww_get_blocks(const jww_handover* h, std::int32_t first, std::int32_t count,
                          jww_block* out) {
    return WithHandle(h, [&](const jww_handover& handle) -> jww_result {
        const std::span<const jg::TJwwEntBlk> list = handle.jg.Blocks();
        if (!InRange(first, count, static_cast<std::int32_t>(list.size())))
            return JWW_ERROR_INDEX_OUT_OF_RANGE;
        if (count == 0) return JWW_OK;
        // As with the texts, all block names are converted at once, so the pointers of several
        // calls hold side by side.
        const Texts& s = BlockStrings(Cache(handle));
        return CopyRange(list, first, count, out, [&](const jg::TJwwEntBlk& e, std::size_t k) {
            return jww_block{ToC(e.att), e.px, e.py, s.at(k)};
        });
    });
}

jww_result jww_get_block(const jww_handover* h, std::int32_t index, jww_block* out) {
    return jww_get_blocks(h, index, 1, out);
}

// ---- The reply's lines -----------------------------------------------------------------------

jww_result jww_reply_count(const jww_handover* h, std::int32_t* n) {
    // Counts the layer's lines, not the cache, which may hold fewer.
    return WithHandle(h, [&](const jww_handover& handle) -> jww_result {
        if (!n) return JWW_ERROR_NULL_ARGUMENT;
        *n = static_cast<std::int32_t>(handle.jg.ReplyLines().size());
        return JWW_OK;
    });
}

jww_result jww_get_reply_lines(const jww_handover* h, std::int32_t first, std::int32_t count,
                               jww_string* out) {
    return WithHandle(h, [&](const jww_handover& handle) -> jww_result {
        const std::span<const std::u16string> lines = handle.jg.ReplyLines();
        if (!InRange(first, count, static_cast<std::int32_t>(lines.size())))
            return JWW_ERROR_INDEX_OUT_OF_RANGE;
        if (count > 0 && !out) return JWW_ERROR_NULL_ARGUMENT;
        // A cache longer than the reply holds lines of a former one. Without the test below the
        // loop would find enough entries and convert nothing, and the old lines would be handed
        // out.
        std::deque<std::string>& cache = Cache(handle).reply;
        if (cache.size() > lines.size()) cache.clear();  // emptied by the layer itself
        const auto end = static_cast<std::size_t>(first + count);
        while (cache.size() < end)
            cache.push_back(jww_capi::ToUtf8(lines[cache.size()]));
        for (std::int32_t i = 0; i < count; ++i) {
            // The pointer outlasts later calls because push_back on a deque leaves its elements in
            // place. A vector would move them, and with them the characters of short strings,
            // which are stored inside the string object.
            const std::string& line = cache[static_cast<std::size_t>(first + i)];
            out[i] = jww_string{line.c_str(), line.size()};
        }
        return JWW_OK;
    });
}

jww_result jww_get_reply_line(const jww_handover* h, std::int32_t index, jww_string* out) {
    return jww_get_reply_lines(h, index, 1, out);
}

}  // extern "C"

// The records' layout is the plain one of the header: no padding that a binding would have to
// guess, the same on every compiler.
static_assert(sizeof(jww_attr) == 32);
// The attributes take 32 bytes, CrvNo and its filler 8, so x1 lies at 40; four doubles then make
// 72.
static_assert(sizeof(jww_line) == 72 && offsetof(jww_line, x1) == 40);
static_assert(sizeof(jww_circle) == 56);
static_assert(sizeof(jww_arc) == 88);
// 32 bytes of attributes, four integers and seven doubles make 104. The strings are counted by
// sizeof, as a pointer and a length differ between 32-bit and 64-bit builds.
static_assert(sizeof(jww_text) == 104 + 2 * sizeof(jww_string));
static_assert(sizeof(jww_point) == 48);
static_assert(sizeof(jww_mark) == 72);
// The three parts follow one another without a gap.
static_assert(sizeof(jww_dim) == sizeof(jww_attr) + sizeof(jww_line) + sizeof(jww_text));
static_assert(sizeof(jww_block) == 48 + sizeof(jww_string));
// After 40 bytes of attributes, colour and filler come 4, 6 or 8 doubles: 72, 88 and 104.
static_assert(sizeof(jww_solid2) == 72 && sizeof(jww_solid3) == 88 && sizeof(jww_solid4) == 104);
static_assert(sizeof(jww_solid_c) == 104 && sizeof(jww_solid_d) == 104);
static_assert(sizeof(jww_ind_point) == 24 && sizeof(jww_ent_no) == 8);
// Three doubles, the colour and four bytes of filler.
static_assert(sizeof(jww_mojisyu) == 32);
static_assert(sizeof(jww_current) == 56 + sizeof(jww_string));
// The strings hold pointers, so the names start at a multiple of 8 and need no padding before
// them.
static_assert(offsetof(jww_settings, LGrpName) % 8 == 0);
