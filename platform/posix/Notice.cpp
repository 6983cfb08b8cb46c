// Failures on POSIX: standard error is where the person who ran the program sees them.
#include "../Notice.h"

#include <new>
#include <optional>
#include <string>

#include "../Process.h"
#include "../Utf8.h"

namespace platform {

// The escapes of a name's bytes that are not UTF-8 are those bytes again, as the name was given.
void ShowFailure(std::u16string_view, std::u16string_view message) {
    try {
        std::optional<std::string> text = utf8::EncodeEscaped(message);
        if (!text) {
            text.emplace(utf8::EncodedLength(message), '\0');
            text->resize(static_cast<std::size_t>(utf8::EncodeLenient(message, text->data()) -
                                                  text->data()));
        }
        WriteError(*text + "\n");
    } catch (const std::bad_alloc&) {
        WriteError("out of memory\n");
    }
}

}  // namespace platform
