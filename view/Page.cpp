// The interactive page: the picture of DrawSvg inside an HTML shell, the table of its entities as
// JSON, and the page's own script and style sheet (view/page/, embedded by PageAssets.cpp).
//
// The page is well-formed XML as well as HTML, so that an XML parser can check it: the script is
// wrapped in a commented CDATA section, and the JSON and the style sheet hold no "<" or "&".
//
// The table lists each state's entities in the order of the picture's elements (layer by layer,
// in the entity order within a layer), so that the script finds an entity's elements by counting:
// for each entity its kind, what its picture is (entityCode), the line of its record as a
// difference from the one before, its attributes as runs of an index into the combinations used;
// then the solids' RGB values and the texts' strings, and the lines' texts, each in a list of its
// own; and where each of its elements is (PlaceWriter), for the script's pointer. The page is
// written as parts: the picture and the lines' texts are not copied again.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <deque>
#include <new>
#include <stdexcept>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Drawing.h"
#include "EntityWriter.h"
#include "PageAssets.h"
#include "SvgBuffer.h"
#include "SvgDrawing.h"
#include "handover/EntityLists.h"
#include "platform/Machine.h"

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

// The ASCII bytes that a JSON string in the page holds as they are.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c)
        plain[c] = c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
    return plain;
}();

// Whether the eight bytes of w are all plain: ASCII from U+0020 to U+007E and none of the five
// that JSON or the page's markup must escape.
constexpr bool AllPlain(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kTops = 0x8080808080808080ull;
    auto hasByte = [](std::uint64_t v, unsigned char c) {
        const std::uint64_t x = v ^ (kOnes * c);
        return ((x - kOnes) & ~x & kTops) != 0;
    };
    if ((w & kTops) != 0 || (((w - kOnes * 0x20) & ~w & kTops) != 0)) return false;
    return !hasByte(w, 0x7F) && !hasByte(w, '"') && !hasByte(w, '\\') && !hasByte(w, '<') &&
           !hasByte(w, '>') && !hasByte(w, '&');
}

#if defined(__SSE2__)
// The same for sixteen bytes: as signed bytes, those above U+001F and below U+007F, none of the
// five.
inline bool AllPlain(__m128i v) {
    __m128i plain = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)),
                                  _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F)));
    for (const char c : {'"', '\\', '<', '>', '&'})
        plain = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(c)), plain);
    return _mm_movemask_epi8(plain) == 0xFFFF;
}
#endif

// A character as the page's JSON holds it: see PutJsonCharacters.
char* PutCharacter(char* p, char32_t c) {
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
    return p;
}

// The characters of a JSON string of UTF-8 text, as PutJsonCharacters writes them; a byte that
// begins no character, and a surrogate's three-byte form, as U+FFFD.
void PutJsonUtf8(SvgBuffer& out, std::string_view s) {
    char* p = out.room(6 * s.size());
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        // Sixteen bytes, then eight, at a time while they are all plain.
#if defined(__SSE2__)
        while (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            if (!AllPlain(v)) break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
            p += 16;
            i += 16;
        }
#endif
        while (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, b + i, 8);
            if (!AllPlain(w)) break;
            std::memcpy(p, &w, 8);
            p += 8;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char c = b[i];
        if (kPlain[c]) {
            *p++ = static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t length = c < 0x80                 ? 1
                                   : c >= 0xC2 && c <= 0xDF ? 2
                                   : c >= 0xE0 && c <= 0xEF ? 3
                                   : c >= 0xF0 && c <= 0xF4 ? 4
                                                            : 0;
        char32_t cp = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        bool valid = length > 0 && i + length <= n;
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (b[i + k] & 0xC0) == 0x80;
            cp = cp << 6 | (b[i + k] & 0x3F);
        }
        if (valid &&
            ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            valid = false;  // a longer form than the character needs, or none
        if (!valid) {
            p = PutCharacter(p, 0xFFFD);
            ++i;
            continue;
        }
        p = PutCharacter(p, cp >= 0xD800 && cp <= 0xDFFF ? 0xFFFD : cp);
        i += length;
    }
    out.advance(p);
}

// The characters of a JSON string of UTF-16 text, for a <script> element and for an XML parser
// alike: the markup characters, the controls, the line and paragraph separators that old scripts
// took for line ends, and the non-characters U+FFFE and U+FFFF as \uXXXX; an unpaired surrogate as
// U+FFFD.
void PutJsonCharacters(SvgBuffer& out, std::u16string_view s) {
    char* p = out.room(6 * s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c < 0x80 && kPlain[c]) {
            *p++ = static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
            } else {
                c = 0xFFFD;
            }
        }
        p = PutCharacter(p, c);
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

// The attributes that the panel shows, as one combination: layer group, layer, colour, line type
// and width.
using Combination = std::array<std::int32_t, 5>;

struct CombinationHash {
    std::size_t operator()(const Combination& c) const {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (const std::int32_t v : c)
            h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001B3ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// The offsets of the lines' texts in `texts`, one past each line feed.
std::vector<std::size_t> TextStarts(const EntitySources* src) {
    std::vector<std::size_t> starts{0};
    if (!src) return starts;
    starts.reserve(src->lines.size() + 1);
    const char* const t = src->texts.data();
    const std::size_t size = src->texts.size();
    for (const char* at = t;
         (at = static_cast<const char*>(std::memchr(at, '\n', size - (at - t))));)
        starts.push_back(static_cast<std::size_t>(++at - t));
    return starts;
}

// Entities of a state whose attributes and texts one thread takes at a time.
constexpr std::size_t kChunkEntities = 1 << 14;

}  // namespace

// The page as parts written in order: markup of its own and views of buffers that it keeps (the
// picture among them), which are not copied again.
struct PageDocument::Held {
    SvgDocument picture;
    std::deque<SvgBuffer> buffers;
};

namespace {

class Parts {
  public:
    Parts() : held_(std::make_shared<PageDocument::Held>()) {}
    SvgBuffer& buffer() { return held_->buffers.emplace_back(); }
    SvgBuffer& keep(SvgBuffer b) { return held_->buffers.emplace_back(std::move(b)); }
    // The bytes of `b` as they are when the page is made.
    void add(const SvgBuffer& b) { buffers_.push_back({&b, views_.size()}), views_.emplace_back(); }
    void add(std::string_view s) { views_.push_back(s); }
    void keep(SvgDocument picture) { held_->picture = std::move(picture); }
    // A page of the first parts, which keeps what they point into alive.
    PageDocument first(std::vector<std::string_view> views) const {
        return PageDocument(held_, std::move(views));
    }
    PageDocument page() {
        for (const auto& [b, at] : buffers_)
            views_[at] = b->view();
        std::erase_if(views_, [](std::string_view v) { return v.empty(); });
        return PageDocument(std::move(held_), std::move(views_));
    }

  private:
    std::shared_ptr<PageDocument::Held> held_;
    std::vector<std::pair<const SvgBuffer*, std::size_t>> buffers_;
    std::vector<std::string_view> views_;
};

// A chunk of a state's entities, which one thread formats: the differences of their lines,
// their attributes, the solids' colours and the texts' strings, and the lines' texts.
struct Chunk {
    SvgBuffer lines, rgb, strings, *texts = nullptr;
    std::vector<Combination> combinations;
};

// Entities order[begin, end) into `out`; `starts` are where the line of each entity begins in
// src->texts (TextStarts).
void PutChunk(Chunk& out, const TJGdata& g, const std::vector<std::uint32_t>& order,
              std::size_t begin, std::size_t end, const EntitySources* src,
              const std::vector<std::size_t>& starts) {
    auto lineOf = [src](std::uint32_t i) -> std::int64_t {
        return src && i < src->lines.size() ? src->lines[i] : 0;
    };
    std::size_t bytes = 2 * (end - begin);
    for (std::size_t k = begin; k < end; ++k)
        if (order[k] + 1 < starts.size()) bytes += starts[order[k] + 1] - starts[order[k]];
    out.texts->reserve(bytes + bytes / 8 + 4096);
    out.lines.reserve(4 * (end - begin));
    out.combinations.resize(end - begin);
    std::int64_t last = begin > 0 ? lineOf(order[begin - 1]) : 0;
    for (std::size_t k = begin; k < end; ++k) {
        const std::uint32_t i = order[k];
        const std::int64_t line = lineOf(i);
        out.lines.put(',');
        PutInteger(out.lines, line - last);
        last = line;
        visitEntity(g, g.EntNo[i], [&](std::int32_t kind, const auto& r) {
            out.combinations[k - begin] = {r.att.LGrp, r.att.Lay, r.att.Col, r.att.Ltp, r.att.Wid};
            if constexpr (requires { r.Color; }) {
                out.rgb.put(',');
                PutInteger(out.rgb, kind >= kSolid2 ? r.Color : 0);
            }
            if constexpr (requires { r.st; }) {
                out.strings.put(',');
                PutJsonString(out.strings, r.st);
            }
            if constexpr (requires { r.txt.st; }) {
                out.strings.put(',');
                PutJsonString(out.strings, r.txt.st);
            }
        });
        if (i + 1 < starts.size())
            PutJsonUtf8(
                *out.texts,
                std::string_view(src->texts).substr(starts[i], starts[i + 1] - 1 - starts[i]));
        out.texts->put("\\n");
    }
}

// The chunks' attributes as runs of one combination ("attr": index, length, ...), and the
// combinations ("combos").
void PutAttributes(SvgBuffer& out, const std::vector<Chunk>& chunk) {
    std::unordered_map<Combination, std::size_t, CombinationHash> index;
    std::vector<Combination> combinations;
    out.put(",\"attr\":[");
    std::size_t runOf = 0, run = 0;
    bool first = true;
    auto endRun = [&] {
        if (run == 0) return;
        if (!first) out.put(',');
        first = false;
        PutInteger(out, static_cast<std::int64_t>(runOf));
        out.put(',');
        PutInteger(out, static_cast<std::int64_t>(run));
    };
    for (const Chunk& c : chunk) {
        for (const Combination& a : c.combinations) {
            if (run > 0 && a == combinations[runOf]) {
                ++run;
                continue;
            }
            endRun();
            const auto [it, added] = index.try_emplace(a, combinations.size());
            if (added) combinations.push_back(a);
            runOf = it->second;
            run = 1;
        }
    }
    endRun();
    out.put("],\"combos\":[");
    for (std::size_t k = 0; k < combinations.size(); ++k) {
        out.put(k ? ",[" : "[");
        for (std::size_t j = 0; j < combinations[k].size(); ++j) {
            if (j) out.put(',');
            PutInteger(out, combinations[k][j]);
        }
        out.put(']');
    }
}

// The table of one state into `out`, up to the text of its lines, which is added to `parts` in
// chunks after `out`, and then the places of its elements, which the picture's pieces wrote.
void PutState(Parts& parts, SvgBuffer& out, const TJGdata& g, StateLog& log,
              const EntitySources* src, std::string_view name, std::string_view prefix,
              unsigned threads) {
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

    const std::size_t chunks = (order.size() + kChunkEntities - 1) / kChunkEntities;
    std::vector<Chunk> chunk(chunks);
    for (Chunk& c : chunk)
        c.texts = &parts.buffer();
    const std::vector<std::size_t> starts = TextStarts(src);
    RunChunks(chunks, threads, [&](std::size_t c) {
        const std::size_t begin = c * kChunkEntities;
        PutChunk(chunk[c], g, order, begin, std::min(order.size(), begin + kChunkEntities), src,
                 starts);
    });
    // A list of the chunks' parts, each of which begins with a comma.
    auto putList = [&](std::string_view key, SvgBuffer Chunk::*part) {
        out.put(key);
        bool first = true;
        for (const Chunk& c : chunk) {
            const std::string_view v = (c.*part).view();
            if (v.empty()) continue;
            out.put(first ? v.substr(1) : v);
            first = false;
        }
        out.put(']');
    };
    putList("\",\"line\":[", &Chunk::lines);
    putList(",\"rgb\":[", &Chunk::rgb);
    putList(",\"strings\":[", &Chunk::strings);

    PutAttributes(out, chunk);
    // The lines' texts, each ended by a line feed, in the order of the table.
    out.put("],\"text\":\"");
    parts.add(out);
    for (const Chunk& c : chunk)
        parts.add(*c.texts);
    parts.add("\",\"place\":\"");
    for (SvgBuffer& b : log.places)
        parts.add(parts.keep(std::move(b)));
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

PageDocument Page(const TJGdata& handOver, const DrawingOptions& options,
                  const PageSources& sources, const PageStart& start) {
    DrawingLog log;
    Parts parts;
    SvgDocument svg = Draw(handOver, options, &log);
    std::string_view picture = svg.bytes();
    if (picture.substr(0, 5) == "<?xml") picture.remove_prefix(picture.find('\n') + 1);
    parts.keep(std::move(svg));  // the bytes stay where they are
    SvgBuffer& head = parts.buffer();
    head.put(
        "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
        "<meta charset=\"utf-8\"/>\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "script-src 'sha256-");
    head.put(Base64OfHex(kPageScriptSha256));
    head.put(
        "'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'\"/>\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<title>");
    head.text(options.title.empty() ? std::u16string_view(u"Hand-over file") : options.title);
    head.put("</title>\n<style>\n");
    head.put(kPageStyle);
    // The picture's widths and dash patterns in pixels of the screen, as its strokes do not
    // scale with the zoom (the id outranks the picture's own style sheet).
    head.put("</style>\n<style>\n");
    log.used.putRules(head, Scale{1}, "#view ");
    // Without the script the drawing is shown as it is.
    head.put(
        "</style>\n<noscript><style>#view > svg { display: block; }</style></noscript>\n"
        "</head>\n<body>\n<div id=\"view\">\n");
    parts.add(head);
    parts.add(picture);
    if (start) start(parts.first({head.view(), picture}));
    SvgBuffer& json = parts.buffer();
    json.put(
        "</div>\n<div id=\"panel\"></div>\n"
        "<script type=\"application/json\" id=\"jww-data\">{\"u\":");
    json.number(log.scale.u);
    json.put(",\"frame\":[");
    json.number(log.frame.x0);
    json.put(',');
    json.number(log.frame.y0);
    json.put(',');
    json.number(PlaceWriter::Side(log.frame));
    json.put("],\"groups\":");
    PutNames(json, handOver.LGrpName, 16);
    json.put(",\"layers\":");
    PutNames(json, handOver.LayName, 256);
    json.put(",\"states\":[");
    const unsigned threads = ThreadsFor(PageEntities(handOver, options), options.threads);
    PutState(parts, json, handOver, log.handOver, sources.handOver, "hand-over", "", threads);
    if (options.reply) {
        SvgBuffer& between = parts.buffer();
        between.put("\"},");
        PutState(parts, between, *options.reply, log.reply, sources.reply, "reply", "reply-",
                 threads);
    }
    SvgBuffer& tail = parts.buffer();
    tail.put("\"}]}</script>\n<script>");
    tail.put(kPageScript);
    tail.put("</script>\n</body>\n</html>\n");
    parts.add(tail);
    return parts.page();
}

}  // namespace

std::size_t PageEntities(const TJGdata& handOver, const DrawingOptions& options) {
    auto count = [](const TJGdata& g) { return static_cast<std::size_t>(std::max(g.EntN, 0)); };
    return count(handOver) + (options.reply ? count(*options.reply) : 0);
}

std::string PageDocument::bytes() const {
    std::string joined;
    std::size_t size = 0;
    for (const std::string_view v : parts_)
        size += v.size();
    joined.reserve(size);
    for (const std::string_view v : parts_)
        joined += v;
    return joined;
}

PageDocument DrawPage(const TJGdata& handOver, const DrawingOptions& options,
                      const PageSources& sources, const PageStart& start) {
    if (PageEntities(handOver, options) > kMostPageEntities) return {};
    try {
        return Page(handOver, options, sources, start);
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const std::length_error&) {
        return {};
    }
}

}  // namespace JwwView
