// Running command sequences on a TJGdata in its replying phase and reading the reply's lines.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "handover/JwwGaibu.h"

namespace reply_fixture {

using JwwGaibu::TJGdata;
using Lines = std::vector<std::u16string>;
using Commands = std::function<void(TJGdata&)>;

inline Lines ReplyLines(const TJGdata& g) {
    return Lines(g.t_Mem.begin(), g.t_Mem.begin() + g.t_MemN);
}

// A reply as the program starts one: after reading, S_Init.
inline Lines RunReply(const Commands& commands, const Commands& setup = {}) {
    TJGdata g;
    if (setup) setup(g);
    g.S_Init();
    commands(g);
    return ReplyLines(g);
}

// A case of a table: what is called, and the lines it must write.
struct Case {
    const char* name;
    Commands commands;
    Lines lines;
    Commands setup = {};
};

}  // namespace reply_fixture
