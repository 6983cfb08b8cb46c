// The last stage of the reader: records applied to the state, in the order of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "Records.h"
#include "handover/EntityLists.h"
#include "handover/Growth.h"
#include "handover/JwwGaibu.h"

namespace JwwGaibu::reading {

// Applies records to one TJGdata; the one friend of the class among the reader's stages. While
// an applier lasts, the entities appended to the state's lists, by the reader and by the
// appenders it calls on (solids, texts), grow their lists by its hints.
class Applier {
  public:
    static constexpr std::size_t kNever = static_cast<std::size_t>(-1);
    // `hints` may be null: the lists grow by the rule alone. The record `failsAt` (0-based,
    // counted over the applier's life) runs out of memory, for the tests.
    Applier(TJGdata& g, detail::GrowthHints* hints, std::size_t failsAt = kNever);
    ~Applier();
    Applier(const Applier&) = delete;
    Applier& operator=(const Applier&) = delete;

    // Applies the batch's records in order; throws std::bad_alloc when memory runs out.
    void apply(const Batch& b);
    // From now on notes, for each entity appended, the line of its record (counted from 1 over
    // the numbered batches applied) at the end of `lines`, and that line's bytes followed by a
    // line feed at the end of `texts`; a batch must then be numbered.
    void numberLines(std::vector<std::uint32_t>* lines, std::string* texts) {
        lines_ = lines;
        texts_ = texts;
    }
    detail::GrowthHints* hints() const { return hints_; }

    // Every field that a reading may change, but the entity lists: what a failed reading puts
    // back.
    static auto fields(TJGdata& g) {
        return std::tie(
            g.w_FlgLGrp, g.w_FlgLay, g.w_FlgCol, g.w_FlgLtp, g.w_FlgWid, g.w_FlgMjs, g.w_FlgMbs,
            g.w_FlgFont, g.w_FlgPCol, g.w_FlgSCol, g.w_IPNo, g.w_LGrp, g.w_Lay, g.w_Col, g.w_Ltp,
            g.w_Wid, g.w_Mjs, g.w_MjsW, g.w_MjsH, g.w_MjsD, g.w_MjsC, g.w_Mbs, g.w_Font, g.w_Attr,
            g.w_CrvNo, g.w_CrvFl, g.w_DimFl, g.w_PtCol, g.w_SlCol, g.MojiCode, g.Jikukaku,
            g.ZumenFile, g.LGrpScale, g.ZumenXsize, g.ZumenYsize, g.Mojisyu, g.RGB, g.Zusun,
            g.AreaX1, g.AreaY1, g.AreaX2, g.AreaY2, g.CurLGrp, g.CurLay, g.CurCol, g.CurLtp,
            g.CurWid, g.CurMjs, g.CurMjsW, g.CurMjsH, g.CurMjsD, g.CurMjsC, g.CurFont, g.IPoints,
            g.IPointN, g.WidF, g.LGrpStat, g.LGrpName, g.LayStat, g.LayName, g.EntSunLine);
    }

  private:
    using Text = std::u16string_view;
    void applyOne(const Record& r, const double* values, const char16_t* strings);
    void applyNumbered(const Batch& b);
    // One function per family of records.
    void header(const Record& r, const double* v, Text text);
    void attribute(const Record& r, const double* v, Text text);
    void modeAndPoints(const Record& r, const double* v);
    void entity(const Record& r, const double* v, Text text);
    void segment(const double* v);
    // The entity of each kind that a record makes.
    void make(Kind<kCircle>, const double* v);
    void make(Kind<kArc>, const double* v);
    void make(Kind<kText>, const Record& r, const double* v, Text text);
    void make(Kind<kPoint>, const double* v);
    void make(Kind<kMark>, const double* v);
    void make(Kind<kBlock>, const double* v, Text text);
    template <EntKind K>
    void makeCircular(Kind<K>, const double* v);
    // The current attributes: the first record of each kind fixes the host's current value.
    void take(bool& firstSeen, std::int32_t& current, std::int32_t& working, std::int32_t value);
    // After an entity other than a line segment.
    void endEntity();

    TJGdata& g_;
    detail::GrowthHints* const hints_;
    Applier* const outer_;  // the applier this one stands in for while it lasts
    std::size_t applied_ = 0;
    const std::size_t failsAt_;
    std::vector<std::uint32_t>* lines_ = nullptr;
    std::string* texts_ = nullptr;
    std::uint64_t linesBefore_ = 0;  // in the numbered batches applied
};

// The hints by which the lists grow: those of the applier under way, if any.
inline detail::GrowthHints* HintsOf(const Applier* a) {
    return a ? a->hints() : nullptr;
}

}  // namespace JwwGaibu::reading
