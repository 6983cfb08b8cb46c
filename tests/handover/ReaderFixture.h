// Feeding record lines to a fresh TJGdata, as the reader does for each line of the file.
#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>

#include "TJGdataAccess.h"
#include "handover/JwwGaibu.h"

namespace reader_fixture {

using JwwGaibu::TJGdata;
using JwwGaibu::TJGdataTestAccess;

inline std::unique_ptr<TJGdata> Read(std::initializer_list<std::u16string_view> lines) {
    auto g = std::make_unique<TJGdata>();
    for (auto line : lines)
        TJGdataTestAccess::parse(*g, line);
    return g;
}

inline JwwGaibu::WorkingState State(const TJGdata& g) {
    return TJGdataTestAccess::state(g);
}

}  // namespace reader_fixture
