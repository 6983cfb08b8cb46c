// The bytes of an SVG document as it is built: numbers with std::to_chars, texts escaped for XML,
// into one buffer that grows by doubling. Not part of the public interface.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace JwwView::detail {

// Room that WriteNumber and WriteRounded need at most.
inline constexpr std::size_t kNumberRoom = 32;

// A number that reads back as exactly v: a short decimal when v is one (the usual coordinates of
// a drawing), else the shortest form of std::to_chars. 0 and -0 give "0".
char* WriteNumber(char* p, double v);
// A computed value (an end point of an arc, a scale), to 12 significant digits.
char* WriteRounded(char* p, double v);
// Escaped UTF-8 of the text; needs at most 6 bytes of room per UTF-16 unit.
char* WriteXmlText(char* p, std::u16string_view text);

class SvgBuffer {
  public:
    // Room for at least k more bytes, at the returned position; advance() takes what was used.
    char* room(std::size_t k) {
        if (buf_.size() - used_ < k) grow(k);
        return buf_.data() + used_;
    }
    void advance(char* end) { used_ = static_cast<std::size_t>(end - buf_.data()); }

    void put(std::string_view s) {
        char* p = room(s.size());
        std::memcpy(p, s.data(), s.size());
        used_ += s.size();
    }
    void put(char c) {
        char* p = room(1);
        *p = c;
        ++used_;
    }
    void number(double v) { advance(WriteNumber(room(kNumberRoom), v)); }
    void rounded(double v) { advance(WriteRounded(room(kNumberRoom), v)); }
    void text(std::u16string_view s) { advance(WriteXmlText(room(6 * s.size()), s)); }

    std::size_t size() const { return used_; }
    std::string_view view() const { return std::string_view(buf_.data(), used_); }
    std::string take() {
        buf_.resize(used_);
        used_ = 0;
        return std::move(buf_);
    }

  private:
    void grow(std::size_t k);
    std::string buf_;
    std::size_t used_ = 0;
};

}  // namespace JwwView::detail
