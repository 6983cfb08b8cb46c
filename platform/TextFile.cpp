// Placeholder until the text-file layer is written.
#include "TextFile.h"

namespace platform {

TextLoadResult ReadTextLines(std::u16string_view, const std::function<void(std::u16string_view)>&,
                             CodePage) {
    return {};
}

std::optional<std::vector<std::u16string>> LoadTextLines(std::u16string_view, TextEncoding*,
                                                         CodePage) {
    return std::nullopt;
}

std::string EncodeTextLines(std::span<const std::u16string>, SaveEncoding, CodePage) { return {}; }

std::u16string DecodeCodePage(std::string_view, CodePage) { return {}; }

bool SaveTextLines(std::u16string_view, std::span<const std::u16string>, SaveEncoding, CodePage) {
    return false;
}

}  // namespace platform
