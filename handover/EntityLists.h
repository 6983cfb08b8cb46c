// The one list of the fifteen entity kinds: for each its kind code, its typed list and the list's
// count. Whatever treats every list alike, or finds the entity of one entry of the entity order,
// walks this list, so that a new kind is one line in forEachKind beside its record and its list
// in JwwGaibu.h; a visitor that treats each kind in a way of its own (the write-back's senders)
// does not compile until it knows the new one. Private to the hand-over layer and the programs
// built with it; not installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "JwwGaibu.h"

namespace JwwGaibu {

// A kind code as a type: a visitor compares it with a code as a plain value (`en.yn == kind`),
// and tells kinds that share a record apart at compile time (`if constexpr (kind == kSolidE)`).
template <EntKind K>
using Kind = std::integral_constant<EntKind, K>;

// Calls f(kind, list, count) for every entity kind, in the order of the kind codes. G is TJGdata
// or const TJGdata; list and count are references into it. f is taken by value, as the standard
// algorithms take theirs: the values it captures are then its own, and the compiler keeps them
// in registers across the fifteen calls instead of reading them again after each.
template <class G, class F>
void forEachKind(G& g, F f) {
    f(Kind<kLine>{}, g.EntLine, g.EntLineN);
    f(Kind<kCircle>{}, g.EntCirc, g.EntCircN);
    f(Kind<kArc>{}, g.EntArc, g.EntArcN);
    f(Kind<kText>{}, g.EntText, g.EntTextN);
    f(Kind<kPoint>{}, g.EntPnt, g.EntPntN);
    f(Kind<kMark>{}, g.EntMark, g.EntMarkN);
    f(Kind<kDim>{}, g.EntDim, g.EntDimN);
    f(Kind<kBlock>{}, g.EntBlk, g.EntBlkN);
    f(Kind<kSolid2>{}, g.EntSld2, g.EntSld2N);
    f(Kind<kSolid3>{}, g.EntSld3, g.EntSld3N);
    f(Kind<kSolid4>{}, g.EntSld4, g.EntSld4N);
    f(Kind<kSolidC>{}, g.EntSldC, g.EntSldCN);
    f(Kind<kSolidE>{}, g.EntSldE, g.EntSldEN);
    f(Kind<kSolidO>{}, g.EntSldO, g.EntSldON);
    f(Kind<kSolidG>{}, g.EntSldG, g.EntSldGN);
}

// Calls f(list, count) for the entity order and then every typed list: all the lists that grow
// by the growth rule as entities are added.
template <class G, class F>
void forEachList(G& g, F f) {
    f(g.EntNo, g.EntN);
    forEachKind(g, [&f](auto, auto& list, auto& count) { f(list, count); });
}

// Calls f(kind, entity) for the entity that one entry of the entity order names, and returns
// true; returns false without a call when it names none: an unknown kind code, or an index
// outside the count or the length of its list (a caller may have put them out of step).
template <class G, class F>
bool visitEntity(G& g, TJwwEntNo en, F&& f) {
    bool found = false;
    forEachKind(g, [&found, &f, yn = en.yn, no = en.no](auto kind, auto& list, std::int32_t count) {
        if (yn == kind && no >= 0 && no < count && static_cast<std::size_t>(no) < list.size()) {
            found = true;
            f(kind, list[static_cast<std::size_t>(no)]);
        }
    });
    return found;
}

}  // namespace JwwGaibu
