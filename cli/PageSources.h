// What the page of jwc-view and jwc-try needs beside the states that ReadHandOver and ReadReply
// read: the files and lines their entities came from. The readers note it here, and
// WritePicture finds it by the state, so that the programs need nothing of their own for a page.
#pragma once

#include <string>
#include <vector>

#include "handover/EntityLines.h"
#include "handover/JwwGaibu.h"
#include "view/SvgDrawing.h"

namespace cli {

// Notes that `g` was read from the hand-over file `path`, its entities from `lines`.
void NoteHandOverSource(const JwwGaibu::TJGdata& g, const std::u16string& path,
                        JwwGaibu::EntityLines lines);
// Notes that `g` was read from a scratch file of `preamble` lines and then the reply's
// `parts.records`, its entities from `scratchLines` there: each is given the line of the reply
// file `path` that its record came from, and that line's text from `replyLines`.
void NoteReplySource(const JwwGaibu::TJGdata& g, const std::u16string& path,
                     const JwwView::ReplyLines& parts,
                     const std::vector<std::u16string>& replyLines, std::size_t preamble,
                     const std::vector<std::uint32_t>& scratchLines);

// The sources noted for `g`; null for a state that was not noted, or that has more or fewer
// entities than when it was read.
const JwwView::EntitySources* SourcesOf(const JwwGaibu::TJGdata& g);

// True for a picture name that asks for the page: it ends in .html or .htm, in any case.
bool IsPageName(std::u16string_view path);

}  // namespace cli
