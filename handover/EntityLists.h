// The one list of the fifteen entity kinds: for each its kind code, its typed list and the list's
// count. Whatever treats every list alike, finds the entity of one entry of the entity order, or
// appends an entity of a kind, goes through this list. A new kind is one line in EntityKinds
// beside its record, its code and its list in JwwGaibu.h; then every place that treats each kind
// in a way of its own fails the build until it knows the new one (the reader's record table and
// applier, the write-back's senders, the drawing's visitors), and the tests that read a file of
// every kind fail until the reader reads it. Private to the hand-over layer and the programs
// built with it; not installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "JwwGaibu.h"

namespace JwwGaibu {

// A kind code as a type: a visitor compares it with a code as a plain value (`en.yn == kind`),
// and tells kinds that share a record apart at compile time (`if constexpr (kind == kSolidE)`).
template <EntKind K>
using Kind = std::integral_constant<EntKind, K>;

// One kind: its code, and its list and count as members of TJGdata.
template <EntKind K, auto List, auto Count>
struct KindEntry {
    static constexpr EntKind kind = K;
    static constexpr auto list = List;
    static constexpr auto count = Count;
};

// Every kind, in the order of the kind codes.
using EntityKinds = std::tuple<KindEntry<kLine, &TJGdata::EntLine, &TJGdata::EntLineN>,
                               KindEntry<kCircle, &TJGdata::EntCirc, &TJGdata::EntCircN>,
                               KindEntry<kArc, &TJGdata::EntArc, &TJGdata::EntArcN>,
                               KindEntry<kText, &TJGdata::EntText, &TJGdata::EntTextN>,
                               KindEntry<kPoint, &TJGdata::EntPnt, &TJGdata::EntPntN>,
                               KindEntry<kMark, &TJGdata::EntMark, &TJGdata::EntMarkN>,
                               KindEntry<kDim, &TJGdata::EntDim, &TJGdata::EntDimN>,
                               KindEntry<kBlock, &TJGdata::EntBlk, &TJGdata::EntBlkN>,
                               KindEntry<kSolid2, &TJGdata::EntSld2, &TJGdata::EntSld2N>,
                               KindEntry<kSolid3, &TJGdata::EntSld3, &TJGdata::EntSld3N>,
                               KindEntry<kSolid4, &TJGdata::EntSld4, &TJGdata::EntSld4N>,
                               KindEntry<kSolidC, &TJGdata::EntSldC, &TJGdata::EntSldCN>,
                               KindEntry<kSolidE, &TJGdata::EntSldE, &TJGdata::EntSldEN>,
                               KindEntry<kSolidO, &TJGdata::EntSldO, &TJGdata::EntSldON>,
                               KindEntry<kSolidG, &TJGdata::EntSldG, &TJGdata::EntSldGN>>;

inline constexpr std::size_t kKindCount = std::tuple_size_v<EntityKinds>;

namespace detail {
template <EntKind K, std::size_t... I>
constexpr std::size_t IndexOfKind(std::index_sequence<I...>) {
    std::size_t found = kKindCount;
    ((std::tuple_element_t<I, EntityKinds>::kind == K ? found = I : found), ...);
    return found;
}
}  // namespace detail

// The entry of kind K in EntityKinds; a code the list does not hold does not compile.
template <EntKind K>
using EntryOf = std::tuple_element_t<detail::IndexOfKind<K>(std::make_index_sequence<kKindCount>{}),
                                     EntityKinds>;

// The typed list and the count of kind K in g (TJGdata or const TJGdata).
template <EntKind K, class G>
auto& ListOf(G& g) {
    return g.*EntryOf<K>::list;
}
template <EntKind K, class G>
auto& CountOf(G& g) {
    return g.*EntryOf<K>::count;
}

// Calls f(kind, list, count) for every entity kind, in the order of the kind codes. G is TJGdata
// or const TJGdata; list and count are references into it. f is taken by value, as the standard
// algorithms take theirs: the values it captures are then its own, and the compiler keeps them
// in registers across the fifteen calls instead of reading them again after each.
template <class G, class F>
void forEachKind(G& g, F f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(Kind<std::tuple_element_t<I, EntityKinds>::kind>{},
           g.*std::tuple_element_t<I, EntityKinds>::list,
           g.*std::tuple_element_t<I, EntityKinds>::count),
         ...);
    }(std::make_index_sequence<kKindCount>{});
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
