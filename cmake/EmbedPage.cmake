# Turns the interactive page's script and style sheet into a C++ source (cmake -P):
#   cmake -DSCRIPT=page.js -DSTYLE=page.css -DOUT=PageAssets.cpp -P EmbedPage.cmake
# The script is embedded as the page holds it, wrapped for XML parsers in a commented CDATA
# section, with the SHA-256 of exactly those bytes for the page's Content-Security-Policy. Line
# ends become LF, as a browser reads them before it takes the hash. A file holding what would end
# its element early, or the page's XML form, fails the build.
function(jww_page_text path out_var)
    file(READ "${path}" text)
    string(REPLACE "\r" "" text "${text}")
    foreach(bad "</script" "</style" "<!--" "]]>")
        string(FIND "${text}" "${bad}" at)
        if(NOT at EQUAL -1)
            message(FATAL_ERROR "${path} holds \"${bad}\", which would end the page's element early")
        endif()
    endforeach()
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# "0x61,0x62,..." of the text's bytes.
function(jww_byte_list text out_var)
    get_filename_component(dir "${OUT}" DIRECTORY)
    set(scratch "${dir}/embed-page.tmp")
    file(WRITE "${scratch}" "${text}")
    file(READ "${scratch}" hex HEX)
    file(REMOVE "${scratch}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    set(${out_var} "${bytes}" PARENT_SCOPE)
endfunction()

jww_page_text("${SCRIPT}" script)
jww_page_text("${STYLE}" style)
string(FIND "${style}" "<" lt)
string(FIND "${style}" "&" amp)
if(NOT lt EQUAL -1 OR NOT amp EQUAL -1)
    message(FATAL_ERROR "${STYLE} holds < or &, which XML parsers would not take")
endif()
set(script "//<![CDATA[\n${script}//]]>")
string(SHA256 script_hash "${script}")
jww_byte_list("${script}" script_bytes)
jww_byte_list("${style}" style_bytes)

file(WRITE "${OUT}.new" "// Made by cmake/EmbedPage.cmake from view/page/: do not edit.
#include \"PageAssets.h\"

namespace JwwView::detail {

namespace {
const char kScript[] = {${script_bytes}};
const char kStyle[] = {${style_bytes}};
}  // namespace

const std::string_view kPageScript(kScript, sizeof kScript);
const std::string_view kPageStyle(kStyle, sizeof kStyle);
const char kPageScriptSha256[] = \"${script_hash}\";

}  // namespace JwwView::detail
")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
