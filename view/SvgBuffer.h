// The bytes of an SVG document as it is built: numbers with std::to_chars, texts escaped for XML,
// into one buffer that grows by doubling. Not part of the public interface.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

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

// The buffer is allocated without being cleared: its pages are first touched by the bytes written
// into it, on the thread that writes them.
class SvgBuffer {
  public:
    SvgBuffer() = default;
    // A buffer moved from is empty, without room.
    SvgBuffer(SvgBuffer&& o) noexcept
        : buf_(std::move(o.buf_)),
          capacity_(std::exchange(o.capacity_, 0)),
          used_(std::exchange(o.used_, 0)) {}
    SvgBuffer& operator=(SvgBuffer&& o) noexcept {
        buf_ = std::move(o.buf_);
        capacity_ = std::exchange(o.capacity_, 0);
        used_ = std::exchange(o.used_, 0);
        return *this;
    }

    // Room for at least k more bytes, at the returned position; advance() takes what was used.
    char* room(std::size_t k) {
        if (capacity_ - used_ < k) grow(k);
        return buf_.get() + used_;
    }
    void advance(char* end) { used_ = static_cast<std::size_t>(end - buf_.get()); }
    void reserve(std::size_t n) { room(n); }

    // A literal: its length is known, so the copy is inlined.
    template <std::size_t N>
    void put(const char (&s)[N]) {
        char* p = room(N - 1);
        std::memcpy(p, s, N - 1);
        used_ += N - 1;
    }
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
    std::size_t capacity() const { return capacity_; }
    // Empties the buffer and keeps its room.
    void clear() { used_ = 0; }
    std::string_view view() const { return std::string_view(buf_.get(), used_); }
    // Hands the bytes over; the buffer is empty afterwards.
    std::unique_ptr<char[]> release() {
        capacity_ = used_ = 0;
        return std::move(buf_);
    }

  private:
    void grow(std::size_t k);
    std::unique_ptr<char[]> buf_;
    std::size_t capacity_ = 0, used_ = 0;
};

}  // namespace JwwView::detail
