// The drawing's one list of the fifteen entity kinds: from an entry of the entity order to its
// record. Not part of the public interface.
#pragma once

#include <cstdint>
#include <vector>

#include "handover/JwwGaibu.h"

namespace JwwView::detail {

template <class T>
const T* Entry(const std::vector<T>& list, std::int32_t count, std::int32_t i) {
    if (i < 0 || i >= count || static_cast<std::size_t>(i) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(i)];
}

// Calls f(kind, record) for the entity of one entry of the entity order; false when the entry
// names no stored entity.
template <class F>
bool Visit(const JwwGaibu::TJGdata& g, const JwwGaibu::TJwwEntNo& e, F&& f) {
    using namespace JwwGaibu;
    switch (e.yn) {
#define JWW_VIEW_KIND(kind, list, count)                    \
    case kind:                                              \
        if (const auto* r = Entry(g.list, g.count, e.no)) { \
            f(static_cast<std::int32_t>(kind), *r);         \
            return true;                                    \
        }                                                   \
        return false;
        JWW_VIEW_KIND(kLine, EntLine, EntLineN)
        JWW_VIEW_KIND(kCircle, EntCirc, EntCircN)
        JWW_VIEW_KIND(kArc, EntArc, EntArcN)
        JWW_VIEW_KIND(kText, EntText, EntTextN)
        JWW_VIEW_KIND(kPoint, EntPnt, EntPntN)
        JWW_VIEW_KIND(kMark, EntMark, EntMarkN)
        JWW_VIEW_KIND(kDim, EntDim, EntDimN)
        JWW_VIEW_KIND(kBlock, EntBlk, EntBlkN)
        JWW_VIEW_KIND(kSolid2, EntSld2, EntSld2N)
        JWW_VIEW_KIND(kSolid3, EntSld3, EntSld3N)
        JWW_VIEW_KIND(kSolid4, EntSld4, EntSld4N)
        JWW_VIEW_KIND(kSolidC, EntSldC, EntSldCN)
        JWW_VIEW_KIND(kSolidE, EntSldE, EntSldEN)
        JWW_VIEW_KIND(kSolidO, EntSldO, EntSldON)
        JWW_VIEW_KIND(kSolidG, EntSldG, EntSldGN)
#undef JWW_VIEW_KIND
        default:
            return false;
    }
}

}  // namespace JwwView::detail
