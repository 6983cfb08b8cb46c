// Small helpers shared by the tests: scratch folders, raw file bytes, text conversions.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Full name of a file in the folder, as the UTF-16 text the code under test takes.
    std::u16string file(std::u16string_view name) const;

  private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& p);
void WriteBytes(const std::filesystem::path& p, std::string_view bytes);

// UTF-8 <-> UTF-16, for readable expectations.
std::u16string U16(std::string_view utf8);
std::string U8(std::u16string_view utf16);

std::u16string PathText(const std::filesystem::path& p);
std::filesystem::path PathOf(std::u16string_view text);

}  // namespace testing_support
