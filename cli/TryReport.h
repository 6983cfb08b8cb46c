// What one run of jwc-try found, and its two printers: the report for a person, and one JSON
// object for scripts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ReplyComparison.h"
#include "platform/Folders.h"
#include "platform/Process.h"

namespace cli {

// What the tool left of JWC_TEMP.TXT.
struct TryReply {
    ReplyState state = ReplyState::kNone;
    std::string bytes;          // of a written reply
    std::u16string readError;   // a written reply that could not be read ("out of memory")
    std::u16string invalidity;  // a written reply not valid in its encoding (ReplyInvalidity)
};

// A file that jwc-try writes after the run: --out, the REPLY of --update, the picture.
struct TryFile {
    std::u16string path;
    bool written = false;
    std::u16string note;  // why it was not written
};

// --expect REPLY: the comparison, or with --update the REPLY written.
struct TryExpectation {
    std::u16string path;
    bool update = false;
    ReplyComparison comparison;  // without --update
    TryFile updated;             // with --update
};

// One run, as the report tells it.
struct TryRun {
    std::u16string tool, loader, folder;
    bool keep = false;
    bool removed = false;
    std::u16string notRemoved;  // why the folder stays, when it could not be removed
    double timeout = 0;
    platform::ProcessOutcome outcome;
    TryReply reply;
    std::vector<platform::FolderEntry> left;  // beside the tool and JWC_TEMP.TXT
    std::optional<TryFile> out, picture;
    std::optional<TryExpectation> expect;
    int status = 0;  // jwc-try's exit status
};

// The exit status of a run: 2 for a file not written or not read, else the tool's outcome (1 for
// another status or a crash, 3 for the time limit), else 4 for a reply that differs, else 0.
int ExitStatusOf(const TryRun& run, bool filesFailed);

// "1.250 s", "12.5 s".
std::u16string Seconds(double s);

// The report on standard output.
void PrintReport(const TryRun& run);

// The report as one JSON object on standard output.
void PrintJson(const TryRun& run);

// `text` as a JSON string, quoted: control characters, U+2028, U+2029 and lone surrogates
// escaped, everything else as UTF-8.
std::string JsonString(std::u16string_view text);

}  // namespace cli
