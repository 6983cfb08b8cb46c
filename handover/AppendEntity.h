// How the reader and the appenders add an entity to its typed list.
#pragma once

#include "EntityLists.h"
#include "Growth.h"
#include "JwwGaibu.h"
#include "reading/Applying.h"

namespace JwwGaibu {

// The entity order first (with the index the entity will have), then the list grows by the
// growth rule, with the reader's hints while it applies records, and the new element takes the
// working attributes.
template <EntKind K>
auto& TJGdata::AppendEntity() {
    std::int32_t& count = CountOf<K>(*this);
    AddEntNo(K, count);
    auto& e = GrowByOne(ListOf<K>(*this), count, reading::HintsOf(applier_));
    GetCurAttr(e.att);
    return e;
}

// The fields that the two kinds of circular solid share, in the order of their records: the solid
// colour, the centre, radius, flattening, tilt and the two angles.
template <class T>
void FillCircular(T& e, std::int32_t color, double cx, double cy, double cr, double he, double ka,
                  double sa, double da) {
    e.Color = color;
    e.cx = cx;
    e.cy = cy;
    e.cr = cr;
    e.he = he;
    e.ka = ka;
    e.sa = sa;
    e.da = da;
}

}  // namespace JwwGaibu
