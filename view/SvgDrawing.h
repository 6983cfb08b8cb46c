/// @file
/// Pictures of a hand-over state: every stored entity, the indicated points and, optionally, a
/// tool's reply drawn over them, as one SVG 1.1 document.
///
/// The drawing's y axis points upwards: the entities sit in groups with transform scale(1,-1), so
/// their coordinates are written as the hand-over file gives them, and texts are turned upright
/// again locally. Layer groups and layers become nested groups with the ids "lg0" … "lgF" and
/// "lg0-ly0" … "lgF-lyF" (the reply's "reply-lg0", "reply-lg0-ly0", …), so that a viewer can hide
/// them. Colours, line types and widths follow docs/pictures.md.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "handover/JwwGaibu.h"

/// Pictures of hand-over files and replies as SVG.
namespace JwwView {

/// What DrawSvg draws besides the hand-over state.
struct DrawingOptions {
    /// A tool's reply, read into its own TJGdata, drawn over the hand-over state in the highlight
    /// colour. Null draws the hand-over state alone.
    const JwwGaibu::TJGdata* reply = nullptr;
    /// Lines of text under the drawing (a reply's comments, notes of the caller).
    std::vector<std::u16string> caption;
    /// The document's title.
    std::u16string title;
    /// Threads that format the entities; 0 chooses by the size of the drawing and the machine.
    /// The picture is the same whatever the number.
    unsigned threads = 0;
};

/// The bytes of an SVG file (UTF-8).
class SvgDocument {
  public:
    /// An empty document.
    SvgDocument() = default;
    /// Takes over `size` bytes at `bytes`.
    SvgDocument(std::unique_ptr<char[]> bytes, std::size_t size)
        : bytes_(std::move(bytes)), size_(size) {}
    /// The document of `size` bytes that starts `offset` bytes into `bytes`: the drawing writes
    /// the body first and its head last, into room left before the body, so nothing is copied.
    SvgDocument(std::unique_ptr<char[]> bytes, std::size_t offset, std::size_t size)
        : bytes_(std::move(bytes)), offset_(offset), size_(size) {}
    /// The document's bytes, valid while the document lives.
    std::string_view bytes() const { return std::string_view(bytes_.get() + offset_, size_); }
    /// True for no bytes: DrawSvg ran out of memory.
    bool empty() const { return size_ == 0; }

  private:
    std::unique_ptr<char[]> bytes_;
    std::size_t offset_ = 0;
    std::size_t size_ = 0;
};

/// The picture of `handOver`, with what `options` add; empty when memory ran out.
SvgDocument DrawSvg(const JwwGaibu::TJGdata& handOver, const DrawingOptions& options = {});

/// The colour of a host colour number as 0xRRGGBB: 1 to 9 and 101 to 116 from the host's pen
/// table, 105 drawn darker so that it shows on the white background, any other number black.
std::uint32_t PenColour(std::int32_t colour);
/// The colour in which the reply is drawn (0xRRGGBB).
inline constexpr std::uint32_t kHighlightColour = 0xFF5A00;
/// The background of the picture (0xRRGGBB).
inline constexpr std::uint32_t kBackgroundColour = 0xFFFFFF;

// ---- The interactive page ---------------------------------------------------------------------

/// Where the entities of one state were read from, for the page that names each entity's record.
struct EntitySources {
    /// The file's name, as the page shows it beside the line numbers.
    std::u16string file;
    /// For each entry of the state's EntNo, the line of the file (counted from 1) whose record
    /// made it; 0 where it is not known. Shorter than EntNo: the rest are not known.
    std::vector<std::uint32_t> lines;
    /// The text of each line that `lines` names, in the order of `lines`, each followed by a
    /// line feed, which no line holds; an empty text where the line is not known. UTF-8, in
    /// which the page shows a byte that begins no character, and an unpaired surrogate, as
    /// U+FFFD.
    std::string texts;
};

/// What DrawPage puts beside the drawing: where the hand-over state's and the reply's entities
/// were read from. A null source leaves the lines of that state unknown.
struct PageSources {
    const EntitySources* handOver = nullptr;  ///< for the hand-over state
    const EntitySources* reply = nullptr;     ///< for DrawingOptions::reply
};

/// The most entities (hand-over state and reply together) that a page holds: a larger drawing
/// would take a browser too long to open. DrawPage draws no page of more.
inline constexpr std::size_t kMostPageEntities = 500'000;

/// The bytes of a page (UTF-8) as parts that follow one another, so that the picture and the
/// table are not copied into one buffer: write them with
/// platform::ReplaceFileContents(path, page.parts()).
class PageDocument {
  public:
    /// What the parts point into.
    struct Held;
    /// An empty page.
    PageDocument() = default;
    /// The parts of `held`, in order.
    PageDocument(std::shared_ptr<const Held> held, std::vector<std::string_view> parts)
        : held_(std::move(held)), parts_(std::move(parts)) {}
    /// The parts, valid while the page lives.
    std::span<const std::string_view> parts() const { return parts_; }
    /// The parts joined.
    std::string bytes() const;
    /// True for no bytes: DrawPage drew no page.
    bool empty() const { return parts_.empty(); }

  private:
    std::shared_ptr<const Held> held_;
    std::vector<std::string_view> parts_;
};

/// What DrawPage hands its first parts to: see DrawPage.
using PageStart = std::function<void(const PageDocument& first)>;

/// The interactive page of `handOver`: one self-contained HTML file (UTF-8) holding the picture
/// that DrawSvg draws, the table of its entities and a script that lets the reader zoom and pan,
/// switch layers, the hand-over state, the reply and the indicated points on and off, point at
/// an entity to read its record (kind, the line of its file and the line as read, layer group,
/// layer, colour, line type, width, a text's string) and go to the entity of a line. A
/// Content-Security-Policy in the page forbids it to fetch anything; every text from the files is
/// escaped for where it goes, and the script shows texts as text only. Empty when memory ran
/// out, or with more than kMostPageEntities entities.
///
/// `start`, when given, is called once, on the calling thread, with the page's first parts (its
/// head and the picture, most of its bytes) as soon as they are made, before the table of the
/// entities is formatted; the page returned begins with the same parts. Their bytes stay valid
/// while a copy of `first` lives, whatever DrawPage does after, so that a caller can write them
/// on another thread meanwhile (a platform::FileReplacement). Not called when DrawPage draws no
/// page before the picture.
PageDocument DrawPage(const JwwGaibu::TJGdata& handOver, const DrawingOptions& options,
                      const PageSources& sources, const PageStart& start = {});

/// The number of entities a page of `handOver` and options.reply would hold (the entries of
/// both entity orders), to compare with kMostPageEntities.
std::size_t PageEntities(const JwwGaibu::TJGdata& handOver, const DrawingOptions& options);

// ---- Replies --------------------------------------------------------------------------------

/// A reply file's lines sorted for drawing. The reply's entity and attribute commands have the
/// form of the hand-over file's records and are read by the layer's own reader; what the reader
/// would not take, or would take wrongly, is kept apart.
struct ReplyLines {
    std::vector<std::u16string> records;     ///< every line for the reader, in order
    std::vector<std::uint32_t> recordLines;  ///< the line of each of `records`, counted from 1
    std::vector<std::u16string> comments;    ///< the texts of the "h#" lines, without the key
    bool nothingToDo = false;                ///< the reply holds "hq"
    std::vector<std::u16string> areas;       ///< "hn" lines, as written
};
/// Sorts a reply's lines (as a text file's lines, without line ends) for drawing.
ReplyLines SplitReply(std::span<const std::u16string> lines);

/// Lines that put a reader into the state in which the host starts to carry out a reply: the
/// hand-over file's text-kind table and the host's current layer group, layer, colour, line
/// type, width, text kind and font. A reply read after them draws as the host would draw it.
std::vector<std::u16string> ReplyPreamble(const JwwGaibu::TJGdata& handOver);

}  // namespace JwwView
