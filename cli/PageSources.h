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
// Notes that `g` was read from a scratch file of `preamble` lines and then the reply's records,
// its entities from `scratch` there (their lines and texts): each is given the line of the reply
// file `path` that its record came from (`recordLines`, the reply's line of each record), and
// the record's text, which is that line's.
void NoteReplySource(const JwwGaibu::TJGdata& g, const std::u16string& path,
                     const std::vector<std::uint32_t>& recordLines, std::size_t preamble,
                     JwwGaibu::EntityLines scratch);

// The sources noted for `g`; null for a state that was not noted, or that has more or fewer
// entities than when it was read.
const JwwView::EntitySources* SourcesOf(const JwwGaibu::TJGdata& g);

// True for a picture name that asks for the page: it ends in .html or .htm, in any case.
bool IsPageName(std::u16string_view path);

}  // namespace cli
