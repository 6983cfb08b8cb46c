// Lets the tests look at the private working state of TJGdata and call its private methods.
#pragma once

#include <string>
#include <string_view>

#include "handover/JwwGaibu.h"
#include "handover/reading/Applying.h"
#include "handover/reading/Faults.h"
#include "handover/reading/Records.h"
#include "platform/Utf8.h"

namespace JwwGaibu {

// A copy of the private working fields.
struct WorkingState {
    bool FlgLGrp, FlgLay, FlgCol, FlgLtp, FlgWid, FlgMjs, FlgMbs, FlgFont, FlgPCol, FlgSCol;
    std::int32_t IPNo, LGrp, Lay, Col, Ltp, Wid, Mjs;
    double MjsW, MjsH, MjsD;
    std::int32_t MjsC, Mbs;
    std::u16string Font;
    std::int32_t Attr, CrvNo;
    bool CrvFl, DimFl;
    std::int32_t PtCol, SlCol;
};

struct TJGdataTestAccess {
    static WorkingState state(const TJGdata& g) {
        return WorkingState{g.w_FlgLGrp, g.w_FlgLay, g.w_FlgCol,  g.w_FlgLtp,  g.w_FlgWid,
                            g.w_FlgMjs,  g.w_FlgMbs, g.w_FlgFont, g.w_FlgPCol, g.w_FlgSCol,
                            g.w_IPNo,    g.w_LGrp,   g.w_Lay,     g.w_Col,     g.w_Ltp,
                            g.w_Wid,     g.w_Mjs,    g.w_MjsW,    g.w_MjsH,    g.w_MjsD,
                            g.w_MjsC,    g.w_Mbs,    g.w_Font,    g.w_Attr,    g.w_CrvNo,
                            g.w_CrvFl,   g.w_DimFl,  g.w_PtCol,   g.w_SlCol};
    }
    // Reads one line as a line of the hand-over file: through the reader's stages, as a piece of
    // one line.
    static void parse(TJGdata& g, std::u16string_view s) {
        // The room after the text that the splitting reads into, as a piece has.
        std::string line(platform::utf8::EncodedLength(s) + reading::kTextRoom, '\0');
        const std::size_t size = static_cast<std::size_t>(
            platform::utf8::EncodeKeepingSurrogates(s, line.data()) - line.data());
        reading::Batch b;
        reading::SplitLines(b, line.data(), size, 0);
        reading::Applier(g, nullptr).apply(b);
    }
    using ReadingFaults = reading::Faults;
    // Faults for every reading until reset with null.
    static void setReadingFaults(const ReadingFaults* faults) {
        reading::SetFaultsForTesting(faults);
    }
    static void addEntNo(TJGdata& g, std::int32_t kind, std::int32_t index) {
        g.AddEntNo(kind, index);
    }
    static TJwwEntAttr curAttr(TJGdata& g) {
        TJwwEntAttr a;
        g.GetCurAttr(a);
        return a;
    }
    static std::int32_t mapColor(TJGdata& g, std::int32_t c) { return g.MapColor(c); }
    static std::int32_t mapLtp(TJGdata& g, std::int32_t t) { return g.MapLtp(t); }
    static std::int32_t penRGB(TJGdata& g, std::int32_t c) { return g.PenRGB(c); }
    // The senders of the write-back, for a reference transcription of its scanning algorithm.
    static bool entLinep(TJGdata& g, std::int32_t i, std::int32_t p, std::int32_t& open,
                         std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                         std::int32_t a5) {
        return g.S_EntLinep(i, p, open, a1, a2, a3, a4, a5);
    }
    static void entity(TJGdata& g, const TJwwEntNo& en, std::int32_t a1, std::int32_t a2,
                       std::int32_t a3, std::int32_t a4, std::int32_t a5, std::int32_t a6,
                       std::int32_t a7, std::int32_t a8) {
        g.sendEntity(en, TJGdata::Overrides{a1, a2, a3, a4, a5, a6, a7, a8});
    }
    // Sets working fields directly, as an earlier phase would have left them.
    static void setWorking(TJGdata& g, std::int32_t lgrp, std::int32_t lay) {
        g.w_LGrp = lgrp;
        g.w_Lay = lay;
    }
};

}  // namespace JwwGaibu
