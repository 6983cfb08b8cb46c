// What jwc-view and jwc-try share: reading a hand-over file and a reply for a picture, writing
// the picture, and the text of their messages.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "handover/JwwGaibu.h"
#include "platform/TextFile.h"
#include "view/SvgDrawing.h"

namespace cli {

std::string Utf8(std::u16string_view text);

// Reads a hand-over file with the layer's reader; on failure `error` says why, as the reader's
// ReadStatus() tells it ("no such file", "invalid UTF-8 after its byte-order mark", "out of
// memory", ...).
bool ReadHandOver(const std::u16string& path, JwwGaibu::TJGdata& g, std::u16string& error);

// The bytes of a whole file, read into memory of its size; nullopt with `error` set on failure
// ("no such file", "is a folder, not a file", "cannot be read", "out of memory", ...).
std::optional<std::string> ReadFileBytes(const std::u16string& path, std::u16string& error);

// A reply read for a picture: what of it is no record (comments, "hq", "hn"), and its records
// read by the layer's reader after the preamble of the hand-over state, as the host would carry
// them out.
struct Reply {
    JwwView::ReplyLines parts;  // without the records, which are in `data`
    std::unique_ptr<JwwGaibu::TJGdata> data;
};
std::optional<Reply> ReadReply(const std::u16string& path, const JwwGaibu::TJGdata& handOver,
                               std::u16string& error);
// The same, of a reply's bytes; `path` names the reply's file in a page.
std::optional<Reply> ReadReplyBytes(std::string_view bytes, const JwwGaibu::TJGdata& handOver,
                                    std::u16string& error,
                                    const std::u16string& path = u"JWC_TEMP.TXT");

// The caption lines of a reply: its comments, its "hq" and "hn" lines.
std::vector<std::u16string> ReplyCaption(const Reply& reply);

// Draws and writes the picture in one step; false with `error` set on failure. A name ending
// in .html or .htm (in any case) gets the interactive page (WritePage), any other the SVG.
bool WritePicture(const std::u16string& path, const JwwGaibu::TJGdata& handOver,
                  const JwwView::DrawingOptions& options, std::u16string& error);
// Writes the interactive page in one step, with the lines of the states that ReadHandOver and
// ReadReply read; a drawing of more entities than a page holds is refused and nothing written.
bool WritePage(const std::u16string& path, const JwwGaibu::TJGdata& handOver,
               const JwwView::DrawingOptions& options, std::u16string& error);

// The value of --codepage: the number of a code page that this system reads and writes (932,
// 1252, 65001 for UTF-8, ...), which files without a byte-order mark are then read in and replies
// written in; nullopt, with `error` set, for any other value.
std::optional<platform::CodePage> CodePageOption(std::u16string_view value, std::u16string& error);

// "UTF-8 with byte-order mark", "the ANSI code page", ...
std::u16string EncodingName(platform::TextEncoding e);

// With the one argument --version: prints "PROGRAM 1.1.0" (this release) and gives true.
bool PrintedVersion(const std::vector<std::u16string>& args, std::string_view program);

}  // namespace cli
