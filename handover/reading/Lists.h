// The entity lists as the reader sees them, all at once.
#pragma once

#include "handover/JwwGaibu.h"

namespace JwwGaibu::reading {

// Calls f(list, count) for the entity order and every typed list.
template <class G, class F>
void forEachList(G& g, F f) {
    f(g.EntNo, g.EntN);
    f(g.EntLine, g.EntLineN);
    f(g.EntCirc, g.EntCircN);
    f(g.EntArc, g.EntArcN);
    f(g.EntText, g.EntTextN);
    f(g.EntPnt, g.EntPntN);
    f(g.EntMark, g.EntMarkN);
    f(g.EntDim, g.EntDimN);
    f(g.EntBlk, g.EntBlkN);
    f(g.EntSld2, g.EntSld2N);
    f(g.EntSld3, g.EntSld3N);
    f(g.EntSld4, g.EntSld4N);
    f(g.EntSldC, g.EntSldCN);
    f(g.EntSldE, g.EntSldEN);
    f(g.EntSldO, g.EntSldON);
    f(g.EntSldG, g.EntSldGN);
}

}  // namespace JwwGaibu::reading
