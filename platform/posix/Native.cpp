// Placeholder until the POSIX backend is written.
#include "../Backend.h"

namespace platform::native {

// Answers without asking the system or keeping any state: file lookups find nothing and file
// operations report failure, beginning with the null that createTempFileBeside returns.
bool escapeKeyDown() { return false; }
std::u16string programFileName() { return u"/tmp/CentreLine"; }
char16_t decimalSeparator() { return u'.'; }
// Only the ANSI page is replaced, by UTF-8; any other value comes back unchanged and unchecked.
CodePage resolve(CodePage cp) { return cp == kAnsiCodePage ? kUtf8CodePage : cp; }
std::u16string decode(std::string_view, CodePage) { return {}; }
std::string encode(std::u16string_view, CodePage) { return {}; }
bool fileExists(std::u16string_view) { return false; }
bool directoryExists(std::u16string_view) { return false; }
bool deleteFile(std::u16string_view) { return false; }
bool pathFormValid(std::u16string_view) { return true; }
// nullopt, not an empty string, which would read as a file of zero bytes.
std::optional<std::string> readWholeFile(std::u16string_view) { return std::nullopt; }
struct TempFile {};
TempFile* createTempFileBeside(std::u16string_view) { return nullptr; }
bool writeTempFile(TempFile*, std::string_view) { return false; }
bool flushTempFile(TempFile*) { return false; }
bool closeTempFile(TempFile*) { return false; }
bool renameTempFileOver(TempFile*, std::u16string_view) { return false; }
// Nothing to release, as createTempFileBeside hands out no object; null is accepted too.
void discardTempFile(TempFile*) {}

}  // namespace platform::native
