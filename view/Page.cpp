// The interactive page: the picture of DrawSvg inside an HTML shell, the table of its entities as
// JSON, and the page's own script and style sheet (view/page/, embedded by PageAssets.cpp).
//
// The page is well-formed XML as well as HTML, so that an XML parser can check it: the script is
// wrapped in a commented CDATA section, and the JSON and the style sheet hold no "<" or "&".
//
// The table lists each state's entities in the order of the picture's elements (layer by layer,
// in the entity order within a layer), so that the script finds an entity's elements by counting:
// for each entity its kind, what its picture is (entityCode), the line of its record as a
// difference from the one before, its attributes as an index into a table of the attribute
// combinations used (run-length coded), the strings of the texts, and the lines' texts.
#include <algorithm>
#include <charconv>
#include <map>
#include <new>
#include <stdexcept>

#include "Drawing.h"
#include "PageAssets.h"
#include "SvgBuffer.h"
#include "SvgDrawing.h"
#include "handover/EntityLists.h"

namespace JwwView {

namespace {

using namespace JwwGaibu;
using namespace detail;

// ---- JSON -------------------------------------------------------------------------------------

void PutInteger(SvgBuffer& out, std::int64_t v) {
    char* p = out.room(24);
    out.advance(std::to_chars(p, p + 24, v).ptr);
}

void PutHex4(char* p, unsigned v) {
    p[0] = '\\';
    p[1] = 'u';
    for (int i = 0; i < 4; ++i)
        p[2 + i] = "0123456789abcdef"[(v >> (12 - 4 * i)) & 15];
}

// The characters of a JSON string of UTF-16 text, for a <script> element and for an XML parser
// alike: the markup characters, the controls, the line and paragraph separators that old scripts
// took for line ends, and the non-characters U+FFFE and U+FFFF as \uXXXX; an unpaired surrogate as
// U+FFFD.
void PutJsonCharacters(SvgBuffer& out, std::u16string_view s) {
    char* p = out.room(6 * s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
            } else {
                c = 0xFFFD;
            }
        }
        if (c == '"' || c == '\\') {
            *p++ = '\\';
            *p++ = static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&' || (c >= 0x7F && c <= 0x9F) ||
                   c == 0x2028 || c == 0x2029 || c == 0xFFFE || c == 0xFFFF) {
            PutHex4(p, static_cast<unsigned>(c));
            p += 6;
        } else if (c < 0x80) {
            *p++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out.advance(p);
}

void PutJsonString(SvgBuffer& out, std::u16string_view s) {
    out.put('"');
    PutJsonCharacters(out, s);
    out.put('"');
}

void PutNames(SvgBuffer& out, const std::vector<std::u16string>& names, std::size_t count) {
    out.put('[');
    for (std::size_t k = 0; k < count; ++k) {
        if (k) out.put(',');
        PutJsonString(out, k < names.size() ? std::u16string_view(names[k]) : u"");
    }
    out.put(']');
}

// ---- One state's table ------------------------------------------------------------------------

// The attributes that the panel shows, as one combination: layer group, layer, colour, line type,
// width, and a solid's RGB colour (-1 for other entities).
using Combination = std::array<std::int32_t, 6>;

template <class Record>
Combination CombinationOf(std::int32_t kind, const Record& r) {
    Combination c{r.att.LGrp, r.att.Lay, r.att.Col, r.att.Ltp, r.att.Wid, -1};
    if constexpr (requires { r.Color; })
        if (kind >= kSolid2) c[5] = r.Color;
    return c;
}

// The offsets of the lines' texts in `texts`, one past each line feed.
std::vector<std::size_t> TextStarts(const EntitySources* src) {
    std::vector<std::size_t> starts{0};
    if (!src) return starts;
    starts.reserve(src->lines.size() + 1);
    for (std::size_t i = 0; i < src->texts.size(); ++i)
        if (src->texts[i] == u'\n') starts.push_back(i + 1);
    return starts;
}

void PutState(SvgBuffer& out, const TJGdata& g, const StateLog& log, const EntitySources* src,
              std::string_view name, std::string_view prefix) {
    out.put("{\"name\":\"");
    out.put(name);
    out.put("\",\"prefix\":\"");
    out.put(prefix);
    out.put("\",\"file\":");
    PutJsonString(out, src ? std::u16string_view(src->file) : u"");
    out.put(",\"at\":[");
    for (std::size_t k = 0; k < log.at.size(); ++k) {
        if (k) out.put(',');
        PutInteger(out, static_cast<std::int64_t>(log.at[k]));
    }
    const std::vector<std::uint32_t>& order = log.order;
    out.put("],\"kind\":\"");
    char* p = out.room(order.size());
    for (const std::uint32_t i : order)
        *p++ = static_cast<char>('@' + std::clamp(g.EntNo[i].yn, 0, 26));
    out.advance(p);
    out.put("\",\"code\":\"");
    p = out.room(order.size());
    for (const std::uint32_t i : order)
        *p++ = static_cast<char>('A' + (i < log.codes.size() ? log.codes[i] : 0));
    out.advance(p);
    out.put("\",\"line\":[");
    auto lineOf = [src](std::uint32_t i) -> std::int64_t {
        return src && i < src->lines.size() ? src->lines[i] : 0;
    };
    std::int64_t last = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k) out.put(',');
        const std::int64_t line = lineOf(order[k]);
        PutInteger(out, line - last);
        last = line;
    }
    // The attributes, and the strings of the texts, in the same walk.
    std::map<Combination, std::size_t> index;
    std::vector<const Combination*> combinations;
    std::vector<std::u16string_view> strings;
    out.put("],\"attr\":[");
    std::size_t runOf = static_cast<std::size_t>(-1), run = 0;
    bool first = true;
    auto endRun = [&] {
        if (run == 0) return;
        if (!first) out.put(',');
        first = false;
        PutInteger(out, static_cast<std::int64_t>(runOf));
        out.put(',');
        PutInteger(out, static_cast<std::int64_t>(run));
    };
    for (const std::uint32_t i : order) {
        std::size_t at = 0;
        visitEntity(g, g.EntNo[i], [&](std::int32_t kind, const auto& r) {
            const auto [it, added] = index.try_emplace(CombinationOf(kind, r), combinations.size());
            if (added) combinations.push_back(&it->first);
            at = it->second;
            if constexpr (requires { r.st; }) strings.push_back(r.st);
            if constexpr (requires { r.txt.st; }) strings.push_back(r.txt.st);
        });
        if (at != runOf) {
            endRun();
            runOf = at;
            run = 0;
        }
        ++run;
    }
    endRun();
    out.put("],\"combos\":[");
    for (std::size_t k = 0; k < combinations.size(); ++k) {
        out.put(k ? ",[" : "[");
        for (std::size_t j = 0; j < 6; ++j) {
            if (j) out.put(',');
            PutInteger(out, (*combinations[k])[j]);
        }
        out.put(']');
    }
    out.put("],\"strings\":[");
    for (std::size_t k = 0; k < strings.size(); ++k) {
        if (k) out.put(',');
        PutJsonString(out, strings[k]);
    }
    // The lines' texts, each ended by a line feed, in the order of the table.
    out.put("],\"text\":\"");
    const std::vector<std::size_t> starts = TextStarts(src);
    for (const std::uint32_t i : order) {
        if (i + 1 < starts.size()) {
            std::u16string_view line(src->texts);
            line = line.substr(starts[i], starts[i + 1] - 1 - starts[i]);
            PutJsonCharacters(out, line);
        }
        out.put("\\n");
    }
    out.put("\"}");
}

// ---- The page ---------------------------------------------------------------------------------

// The script's hash for the Content-Security-Policy: base64 of the SHA-256.
std::string Base64OfHex(std::string_view hex) {
    auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(nibble(hex[i]) << 4 | nibble(hex[i + 1]));
    constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const auto b = [&](std::size_t k) {
            return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u;
        };
        const unsigned v = b(i) << 16 | b(i + 1) << 8 | b(i + 2);
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

SvgDocument Page(const TJGdata& handOver, const DrawingOptions& options,
                 const PageSources& sources) {
    DrawingLog log;
    const SvgDocument svg = Draw(handOver, options, &log);
    std::string_view picture = svg.bytes();
    if (picture.substr(0, 5) == "<?xml") picture.remove_prefix(picture.find('\n') + 1);

    SvgBuffer out;
    out.reserve(picture.size() + kPageScript.size() + kPageStyle.size() +
                (log.handOver.order.size() + log.reply.order.size()) * 16 + 65536);
    out.put(
        "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
        "<meta charset=\"utf-8\"/>\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "script-src 'sha256-");
    out.put(Base64OfHex(kPageScriptSha256));
    out.put(
        "'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'\"/>\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<title>");
    out.text(options.title.empty() ? std::u16string_view(u"Hand-over file") : options.title);
    out.put("</title>\n<style>\n");
    out.put(kPageStyle);
    // The picture's widths and dash patterns in pixels of the screen, as its strokes do not
    // scale with the zoom (the id outranks the picture's own style sheet).
    out.put("</style>\n<style>\n");
    log.used.putRules(out, Scale{1}, "#view ");
    out.put("</style>\n</head>\n<body>\n<div id=\"view\">\n");
    out.put(picture);
    out.put(
        "</div>\n<div id=\"panel\"></div>\n"
        "<script type=\"application/json\" id=\"jww-data\">{\"u\":");
    out.number(log.scale.u);
    out.put(",\"groups\":");
    PutNames(out, handOver.LGrpName, 16);
    out.put(",\"layers\":");
    PutNames(out, handOver.LayName, 256);
    out.put(",\"states\":[");
    PutState(out, handOver, log.handOver, sources.handOver, "hand-over", "");
    if (options.reply) {
        out.put(',');
        PutState(out, *options.reply, log.reply, sources.reply, "reply", "reply-");
    }
    out.put("]}</script>\n<script>");
    out.put(kPageScript);
    out.put("</script>\n</body>\n</html>\n");
    const std::size_t size = out.size();
    return SvgDocument(out.release(), size);
}

}  // namespace

std::size_t PageEntities(const TJGdata& handOver, const DrawingOptions& options) {
    auto count = [](const TJGdata& g) { return static_cast<std::size_t>(std::max(g.EntN, 0)); };
    return count(handOver) + (options.reply ? count(*options.reply) : 0);
}

SvgDocument DrawPage(const TJGdata& handOver, const DrawingOptions& options,
                     const PageSources& sources) {
    if (PageEntities(handOver, options) > kMostPageEntities) return {};
    try {
        return Page(handOver, options, sources);
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const std::length_error&) {
        return {};
    }
}

}  // namespace JwwView
