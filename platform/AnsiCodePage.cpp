// What kAnsiCodePage stands for, and the decoding of one code page's bytes into UTF-16.
#include <new>

#include "Backend.h"
#include "TextFile.h"
#include "TextRules.h"
#include "Utf8.h"

namespace platform {

namespace {
std::optional<CodePage>& chosenAnsiCodePage() {
    static std::optional<CodePage> cp;
    return cp;
}
}  // namespace

// kAnsiCodePage stands for the one chosen for this process, else the system's.
CodePage text::ResolveCodePage(CodePage cp) {
    if (cp == kAnsiCodePage && chosenAnsiCodePage()) cp = *chosenAnsiCodePage();
    return native::resolve(cp);
}

void SetAnsiCodePage(std::optional<CodePage> cp) {
    chosenAnsiCodePage() = cp;
}

bool CodePageSupported(CodePage cp) {
    try {
        return cp != kAnsiCodePage && native::supported(cp);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::u16string DecodeCodePage(std::string_view bytes, CodePage cp) {
    cp = text::ResolveCodePage(cp);
    return cp == kUtf8CodePage ? utf8::DecodeLenient(bytes) : native::decode(bytes, cp);
}

}  // namespace platform
