// The names of the layer's temporary files: "~jwwgaibu-", eight lower-case letters or digits,
// ".tmp". A file is replaced by writing such a file beside it and renaming it over the target;
// one that a killed process left behind is recognised by this pattern alone, and only a file of
// exactly this form is ever removed as stale. Not part of the public interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::temp_name {

inline constexpr std::string_view kPrefix = "~jwwgaibu-";
inline constexpr std::string_view kSuffix = ".tmp";
inline constexpr std::size_t kRandomLength = 8;
inline constexpr std::size_t kLength = kPrefix.size() + kRandomLength + kSuffix.size();
inline constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

// A temporary file left this long without a write belongs to no write still under way.
inline constexpr std::int64_t kStaleSeconds = 60;

// True when the name (without folder) has exactly the form of a temporary file.
template <class Char>
bool Matches(std::basic_string_view<Char> name) {
    if (name.size() != kLength) return false;
    for (std::size_t i = 0; i < kPrefix.size(); ++i)
        if (name[i] != static_cast<Char>(kPrefix[i])) return false;
    for (std::size_t i = 0; i < kRandomLength; ++i) {
        const Char c = name[kPrefix.size() + i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    }
    for (std::size_t i = 0; i < kSuffix.size(); ++i)
        if (name[kPrefix.size() + kRandomLength + i] != static_cast<Char>(kSuffix[i])) return false;
    return true;
}

// A name of the form, its letters drawn from `random`.
template <class Char>
std::basic_string<Char> Make(std::uint64_t random) {
    std::basic_string<Char> name;
    name.reserve(kLength);
    for (char c : kPrefix)
        name.push_back(static_cast<Char>(c));
    for (std::size_t i = 0; i < kRandomLength; ++i) {
        name.push_back(static_cast<Char>(kAlphabet[random % kAlphabet.size()]));
        random /= kAlphabet.size();
    }
    for (char c : kSuffix)
        name.push_back(static_cast<Char>(c));
    return name;
}

// Mixes the bits of a seed into a well-spread 64-bit value (the finaliser of splitmix64).
inline std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace platform::temp_name
