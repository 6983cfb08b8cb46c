// The interactive page's own script and style sheet, embedded at build time from view/page/ by
// cmake/EmbedPage.cmake. Not part of the public interface.
#pragma once

#include <string_view>

namespace JwwView::detail {

// The text of the page's <script> element, as the page holds it.
extern const std::string_view kPageScript;
// The text of the page's <style> element.
extern const std::string_view kPageStyle;
// The SHA-256 of kPageScript, in hexadecimal: the page's Content-Security-Policy allows the
// script by it.
extern const char kPageScriptSha256[];

}  // namespace JwwView::detail
