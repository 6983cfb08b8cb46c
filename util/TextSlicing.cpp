// Text slicing by 0-based positions in UTF-16 code units, and the character classes of the
// reader's tokenizer and of the reply's text commands.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "CharacterClasses.h"
#include "MakeText.h"
#include "MyFunc.h"

namespace MyFunc {

// ---- Text slicing ------------------------------------------------------------------------------

std::int32_t TextLength(std::u16string_view s) {
    return static_cast<std::int32_t>(s.size());
}

std::u16string TextCharAt(std::u16string_view s, std::int32_t i) {
    // A position outside the text gives an empty text. A position inside a surrogate pair gives
    // that half alone, which SurrogateKind can tell apart.
    if (i < 0 || static_cast<std::size_t>(i) >= s.size()) return {};
    return MakeText(s.substr(static_cast<std::size_t>(i), 1));
}

std::int32_t TextPos(std::u16string_view sub, std::u16string_view s) {
    // find would report an empty text at 0; here it counts as not found.
    if (sub.empty()) return -1;
    const std::size_t p = s.find(sub);
    return p == std::u16string_view::npos ? -1 : static_cast<std::int32_t>(p);
}

std::u16string TextFrom(std::u16string_view s, std::int32_t i) {
    // A negative start gives the whole text, while TextCharAt gives nothing for one.
    if (i < 0) return MakeText(s);
    if (static_cast<std::size_t>(i) >= s.size()) return {};
    return MakeText(s.substr(static_cast<std::size_t>(i)));
}

std::u16string TextMid(std::u16string_view s, std::int32_t i, std::int32_t n) {
    // Moving the start to 0 does not shorten n: "abc" with i = -2 and n = 2 gives "ab".
    if (i < 0) i = 0;
    if (n <= 0 || static_cast<std::size_t>(i) >= s.size()) return {};
    // substr stops at the end of the text, so "abc" with i = 1 and n = 9 gives "bc".
    return MakeText(s.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(n)));
}

// ---- Character classes -------------------------------------------------------------------------

std::u16string StripBlanks(std::u16string_view s) {
    try {
        std::u16string out;
        out.reserve(s.size());
        for (const char16_t c : s) {
            if (!IsBlank(c)) out.push_back(c);
        }
        return out;
    } catch (...) {
        // When memory runs out the result is empty, just as for a text of blanks only.
        return {};
    }
}

bool IsHalfWidth(std::u16string_view s) {
    using V = std::u16string_view;
    // These compare whole texts, not single characters, so the first unit nearly always decides.
    // The upper bounds are the exception: "~" passes, but "~a" sorts after it and fails. An empty
    // text sorts before the blank and gives false.
    return (s >= V(u" ") && s <= V(u"~")) || (s >= V(u"\uFF61") && s <= V(u"\uFF9F"));
}

// Looks at the first code unit only: 1 for the first half of a pair, 2 for the second half, 0 for
// anything else or an empty text.
std::int32_t SurrogateKind(std::u16string_view s) {
    if (s.empty()) return 0;
    const char16_t c = s[0];
    if (c >= 0xD800 && c <= 0xDBFF) return 1;
    if (c >= 0xDC00 && c <= 0xDFFF) return 2;
    return 0;
}

}  // namespace MyFunc
