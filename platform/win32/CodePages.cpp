// Code pages on Windows: the system's ANSI code page and the conversions of the Win32 API. UTF-8
// goes through the portable converter, which is as lenient as the other code pages here.
#include <windows.h>

#include <algorithm>
#include <new>

#include "../Backend.h"
#include "../Utf8.h"

namespace platform::native {

namespace {

// Bytes or units handed to one conversion call; the API counts them in an int.
constexpr std::size_t kSlice = std::size_t{1} << 28;

// End of the byte slice that begins at `begin`: cut just after a line feed near the limit when
// there is one, since in the ASCII-compatible code pages a line feed never ends a longer
// character.
std::size_t byteSliceEnd(std::string_view bytes, std::size_t begin) {
    if (bytes.size() - begin <= kSlice) return bytes.size();
    const std::size_t limit = begin + kSlice;
    const std::size_t lf = bytes.rfind('\n', limit - 1);
    return lf != std::string_view::npos && lf >= limit - 65536 ? lf + 1 : limit;
}

// End of the unit slice that begins at `begin`, never between the halves of a surrogate pair.
std::size_t unitSliceEnd(std::u16string_view text, std::size_t begin) {
    if (text.size() - begin <= kSlice) return text.size();
    std::size_t end = begin + kSlice;
    if (text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) --end;
    return end;
}

bool isPairAt(std::u16string_view text, std::size_t i) {
    return text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
           text[i + 1] <= 0xDFFF;
}

bool hasSurrogatePair(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (isPairAt(text, i)) return true;
    return false;
}

const wchar_t* wideData(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}

// The code pages for which WideCharToMultiByte takes neither flags nor a default character.
bool takesNoDefaultChar(CodePage cp) {
    return cp == 42 || cp == 54936 || cp == 65000 || (cp >= 50220 && cp <= 50229) ||
           (cp >= 57002 && cp <= 57011);
}

// Appends the bytes decoded one character at a time: a character that the code page cannot read
// becomes U+FFFD, and for a lead byte whose trail is not valid the next character starts at the
// trail. Only for text with such faults, since it calls the API once per character.
void decodeByCharacter(std::string_view bytes, CodePage cp, std::u16string& out) {
    CPINFO info;
    if (!GetCPInfo(cp, &info) || info.MaxCharSize > 2) {
        // A code page of longer or stateful sequences: the API's own replacements.
        const int n = static_cast<int>(bytes.size());
        const int units = MultiByteToWideChar(cp, 0, bytes.data(), n, nullptr, 0);
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(std::max(units, 0)));
        if (units > 0)
            MultiByteToWideChar(cp, 0, bytes.data(), n,
                                reinterpret_cast<wchar_t*>(out.data() + start), units);
        return;
    }
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<BYTE>(bytes[i]);
        const int length = info.MaxCharSize == 2 && IsDBCSLeadByteEx(cp, lead) ? 2 : 1;
        wchar_t units[2];
        const int n =
            i + length <= bytes.size()
                ? MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data() + i, length, units, 2)
                : 0;
        if (n > 0) {
            out.append(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(n));
            i += static_cast<std::size_t>(length);
        } else {
            out.push_back(u'\uFFFD');
            ++i;
        }
    }
}

}  // namespace

CodePage resolve(CodePage cp) {
    return cp == kAnsiCodePage ? static_cast<CodePage>(GetACP()) : cp;
}

bool supported(CodePage cp) {
    return cp == kUtf8CodePage || (cp > 0 && cp <= 65535 && IsValidCodePage(cp));
}

// Text that the code page cannot read becomes U+FFFD, as with the other backends, rather than
// the code page's own default character (U+30FB in Shift_JIS), which a valid character has too.
// A code page that the system lacks lets ASCII pass and makes every other byte unknown.
std::u16string decode(std::string_view bytes, CodePage cp) {
    if (cp == kUtf8CodePage) return utf8::DecodeLenient(bytes);
    std::u16string out;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t end = byteSliceEnd(bytes, pos);
        const std::string_view slice = bytes.substr(pos, end - pos);
        const int n = static_cast<int>(slice.size());
        const int units =
            MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, slice.data(), n, nullptr, 0);
        if (units > 0) {
            const std::size_t start = out.size();
            out.resize(start + static_cast<std::size_t>(units));
            MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, slice.data(), n,
                                reinterpret_cast<wchar_t*>(out.data() + start), units);
        } else if (GetLastError() == ERROR_NO_UNICODE_TRANSLATION) {
            decodeByCharacter(slice, cp, out);
        } else {
            for (const char c : slice) {
                const auto b = static_cast<unsigned char>(c);
                out.push_back(b < 0x80 ? b : u'\uFFFD');
            }
        }
        pos = end;
    }
    return out;
}

// The reader's decoder: the conversion above, its UTF-16 written as UTF-8. (A Windows heap serves
// every thread alike, so the memory that decode takes costs a thread nothing more.)
struct Decoder {
    CodePage cp;
};

Decoder* openDecoder(CodePage cp) {
    return new (std::nothrow) Decoder{cp};
}

void closeDecoder(Decoder* d) {
    delete d;
}

std::size_t decodeToUtf8(Decoder* d, std::string_view bytes, char* out) {
    const std::u16string text = decode(bytes, d->cp);
    return static_cast<std::size_t>(utf8::EncodeKeepingSurrogates(text, out) - out);
}

// A character that the code page lacks becomes "?", without the API's nearest-looking
// substitutes ("best fit"), so that what is written is either right or visibly unknown.
std::string encode(std::u16string_view text, CodePage cp) {
    if (cp == kUtf8CodePage) {
        std::string out(utf8::EncodedLength(text), '\0');
        utf8::EncodeLenient(text, out.data());
        return out;
    }
    const bool plain = takesNoDefaultChar(cp);
    // The code pages with a default character hold no character beyond U+FFFF; each of those is
    // one "?", not one for each half of its surrogate pair.
    std::u16string collapsed;
    if (!plain && hasSurrogatePair(text)) {
        collapsed.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool pair = isPairAt(text, i);
            collapsed.push_back(pair ? u'?' : text[i]);
            if (pair) ++i;
        }
        text = collapsed;
    }
    const DWORD flags = plain ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* defaultChar = plain ? nullptr : "?";
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = unitSliceEnd(text, pos);
        const int n = static_cast<int>(end - pos);
        const int bytes = WideCharToMultiByte(cp, flags, wideData(text) + pos, n, nullptr, 0,
                                              defaultChar, nullptr);
        if (bytes <= 0) {
            for (std::size_t i = pos; i < end; ++i) {
                out.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
                if (i + 1 < end && isPairAt(text, i)) ++i;
            }
        } else {
            const std::size_t start = out.size();
            out.resize(start + static_cast<std::size_t>(bytes));
            WideCharToMultiByte(cp, flags, wideData(text) + pos, n, out.data() + start, bytes,
                                defaultChar, nullptr);
        }
        pos = end;
    }
    return out;
}

}  // namespace platform::native
