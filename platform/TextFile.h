/// @file
/// Text files with encodings: read in pieces and handed out line by line, written in one step.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The platform layer: files, folders, text encodings, locale, keyboard, programs, windows.
namespace platform {

class InputFile;

/// A Windows code page number (932 Shift_JIS, 1252, 65001 UTF-8, ...).
using CodePage = std::uint32_t;
/// The system's ANSI code page: CP_ACP on Windows. POSIX has none, and there it is code page 932,
/// what the host writes on Japanese Windows, whatever the locale, unless the environment variable
/// JWW_ANSI_CODEPAGE gives another code page number (1252, 65001 for UTF-8, ...; a value that is
/// no number of a code page that the system converts is ignored). Windows reads no variable.
inline constexpr CodePage kAnsiCodePage = 0;
/// UTF-8.
inline constexpr CodePage kUtf8CodePage = 65001;

/// Chooses what kAnsiCodePage stands for in this process from now on, on every system, as a
/// program's option to read and write another code page does (jwc-view and jwc-try's
/// `--codepage`); nullopt gives it back to the system (and on POSIX to JWW_ANSI_CODEPAGE).
/// Not meant to be called while another thread reads or writes a text file.
void SetAnsiCodePage(std::optional<CodePage> cp);
/// True when this system reads and writes text of the code page `cp` (a number from 1 to 65535;
/// 65001 is UTF-8), as SetAnsiCodePage needs it to.
bool CodePageSupported(CodePage cp);

/// How a loaded file was decoded: by its byte-order mark, or with the ANSI code page.
enum class TextEncoding {
    Utf8,     ///< UTF-8, after the mark EF BB BF
    Utf16LE,  ///< UTF-16 little-endian, after FF FE
    Utf16BE,  ///< UTF-16 big-endian, after FE FF
    Ansi      ///< no mark: the ANSI code page (or the one passed)
};

/// Why a text file could not be read.
enum class TextError {
    None,        ///< nothing failed
    Missing,     ///< nothing of that name is there (an empty name, a folder that is not there)
    Unreadable,  ///< something of that name could not be read as a file: a folder, a FIFO or a
                 ///< device, no access, a read that failed part-way, or memory that ran out
    Undecodable  ///< invalid UTF-8 after a UTF-8 byte-order mark, or UTF-16 of an odd length
};

/// How a file is written: UTF-8 preceded by EF BB BF, or the ANSI code page without a mark.
enum class SaveEncoding {
    Utf8Bom,  ///< UTF-8 preceded by EF BB BF
    Ansi      ///< the ANSI code page (or the one passed), no mark
};

/// What ReadTextLines found.
struct TextLoadResult {
    bool ok = false;  ///< false: missing, unreadable or undecodable; then no line was delivered
    TextEncoding encoding = TextEncoding::Ansi;  ///< how the file was decoded
    /// Why the reading failed: TextError::None exactly when `ok`.
    TextError error = TextError::None;
};

/// A text file read in pieces, which several threads may read at once. Piece k holds the lines
/// that begin in the k-th stretch of kPieceBytes bytes of the file (the last piece holds all the
/// rest), each whole with its line end: a line that runs past its stretch is read on to its end.
///
/// The text comes in one byte form whatever the file's encoding: UTF-8, in which a UTF-16
/// surrogate without its pair keeps a three-byte form of its own, so that the byte form converts
/// back to exactly the UTF-16 text that the file decodes to. ASCII characters are their own bytes
/// in it and no other character holds such a byte, so a reader may split it at blanks, quotes and
/// line ends byte by byte. Lines end at CR, LF or CR LF; a NUL ends the text.
class TextPieces {
  public:
    /// The length of the stretch of the file in which a piece's lines begin.
    static constexpr std::size_t kPieceBytes = std::size_t{1} << 17;
    /// Bytes that can be read past the end of a piece's text (of no meaning), for readers that
    /// look at it 16 bytes at a time.
    static constexpr std::size_t kTextRoom = 64;

    /// Opens the file and reads its byte-order mark; false when it cannot be opened or read.
    /// Without a mark the file is in the code page `ansi`.
    bool open(std::u16string_view path, CodePage ansi = kAnsiCodePage);
    /// How the file is decoded (after open).
    TextEncoding encoding() const { return encoding_; }
    /// Why open() failed, or else why the reading of a piece that failed last (on any thread)
    /// failed; TextError::None while nothing has failed since the open.
    TextError error() const { return error_.load(std::memory_order_relaxed); }
    /// The file's size in bytes; 0 when the system gives none.
    std::uint64_t fileSize() const { return size_; }
    /// The number of pieces: at least 1 once open.
    std::size_t count() const { return count_; }
    /// The offset in the file at which the stretch of piece k begins.
    std::uint64_t startOf(std::size_t k) const { return textStart_ + k * kPieceBytes; }

    /// What reading a piece gave.
    struct Text {
        /// How the reading went.
        enum Status {
            kRead,        ///< the lines are in data
            kReadFailed,  ///< the file could not be read
            kUndecodable  ///< the bytes are not valid in the file's encoding
        };
        Status status = kRead;  ///< how the reading went
        /// The piece's lines in the byte form, with their line ends; the reader may change these
        /// bytes. kTextRoom bytes after them can be read.
        char* data = nullptr;
        std::size_t size = 0;  ///< bytes at data
        /// A NUL ends the text within these lines: nothing after it counts.
        bool endsText = false;
        /// The buffers did not hold all of the piece: the rest is read with read(k, *restAt).
        std::optional<std::uint64_t> restAt;
    };

    /// Buffers that pieces are read into, and the code-page converter that goes with them; they
    /// serve one thread at a time. A Text read into them lives until the next reading.
    class Reader {
      public:
        /// Buffers for `bytes` bytes of a file at a time, allocated here (more than kPieceBytes
        /// leaves room for a piece's last line to run on past its stretch); 0 makes buffers that
        /// grow to whatever a piece needs. Throws std::bad_alloc.
        Reader(const TextPieces& file, std::size_t bytes);
        ~Reader();                                  ///< Releases the buffers.
        Reader(const Reader&) = delete;             ///< not copyable
        Reader& operator=(const Reader&) = delete;  ///< not copyable

        /// Reads piece k, or the rest of it from `from` (a restAt) on. Buffers of a fixed size
        /// that cannot hold every line of the piece hold those that fit, and restAt tells where
        /// the rest begins. Takes no memory of its own with fixed buffers; buffers that grow may
        /// throw std::bad_alloc.
        Text read(std::size_t k, std::optional<std::uint64_t> from = std::nullopt);

      private:
        struct Buffer;
        struct Stretch;
        /// read() without noting a failure in the file's error(), in the steps below.
        Text readPiece(std::size_t k, std::optional<std::uint64_t> from);
        Stretch stretchOf(std::size_t k, std::optional<std::uint64_t> from);
        Text::Status readStretch(std::size_t k, Stretch& s);
        bool oddEnd(const Stretch& s) const;
        std::size_t firstLineBegin(const Stretch& s) const;
        Text::Status lastLineEnd(Stretch& s, std::size_t& end, bool& cut);
        bool reserve(Buffer& b, std::size_t bytes);
        bool readRaw(std::uint64_t offset, std::size_t bytes, bool& eof, bool& full);
        Text convert(Text text, std::size_t begin, std::size_t end, std::size_t unit);

        const TextPieces& file_;
        const bool grows_;
        struct Release {
            void operator()(char* p) const;
        };
        struct Buffer {
            std::unique_ptr<char[], Release> data;
            std::size_t capacity = 0;
        } raw_, converted_;
        // The bytes read lie in raw_ from rawBegin_ on, at the same place within a page as in
        // the file: a copy from the system's cache into a buffer a few bytes ahead of that place
        // is several times slower on some processors.
        char* rawBegin_ = nullptr;
        std::size_t rawSize_ = 0;  // bytes read
        struct Converter;
        std::unique_ptr<Converter> converter_;
    };

    TextPieces();                                       ///< No file open.
    ~TextPieces();                                      ///< Closes the file.
    TextPieces(const TextPieces&) = delete;             ///< not copyable
    TextPieces& operator=(const TextPieces&) = delete;  ///< not copyable

  private:
    std::unique_ptr<InputFile> file_;
    TextEncoding encoding_ = TextEncoding::Ansi;
    CodePage codePage_ = kUtf8CodePage;  // of a file without a mark
    std::uint64_t size_ = 0;
    std::uint64_t textStart_ = 0;  // after the mark
    std::size_t count_ = 0;
    /// What error() gives; the readers of pieces set it, on any thread.
    mutable std::atomic<TextError> error_{TextError::None};
};

/// Reads the whole file and calls onLine for every line, first to last. The encoding comes from
/// a byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE) or else from `ansi`. Lines end at CR, LF or CR
/// LF; a last line without an end is a line; a NUL ends the text. UTF-8 after its mark must be
/// valid and UTF-16 must have an even number of bytes, or nothing is delivered; text in the ANSI
/// code page is decoded with replacement characters. A view passed to onLine lives for that call
/// only.
TextLoadResult ReadTextLines(std::u16string_view path,
                             const std::function<void(std::u16string_view)>& onLine,
                             CodePage ansi = kAnsiCodePage);

/// ReadTextLines collected into strings; nullopt on failure. `found` receives the encoding.
std::optional<std::vector<std::u16string>> LoadTextLines(std::u16string_view path,
                                                         TextEncoding* found = nullptr,
                                                         CodePage ansi = kAnsiCodePage);

/// Encodes the lines, each followed by CR LF, as one byte string. Characters that the code page
/// cannot represent become "?"; an unpaired surrogate in UTF-8 becomes U+FFFD.
std::string EncodeTextLines(std::span<const std::u16string> lines, SaveEncoding encoding,
                            CodePage ansi = kAnsiCodePage);

/// Decodes bytes of one code page into UTF-16, with replacement characters for invalid input, as
/// the text-file functions decode a file: for a tool that has such bytes from elsewhere than a
/// file (kAnsiCodePage stands for the ANSI code page, 932 for Shift_JIS on every system).
std::u16string DecodeCodePage(std::string_view bytes, CodePage cp);

/// Writes the lines to `path`, each followed by CR LF, replacing any earlier file in one step: the
/// bytes go to a temporary file in the same folder, which is flushed and then renamed over
/// `path`. On failure the temporary file is removed and false is returned; `path` itself is then
/// untouched.
bool SaveTextLines(std::u16string_view path, std::span<const std::u16string> lines,
                   SaveEncoding encoding, CodePage ansi = kAnsiCodePage);

}  // namespace platform
