# Checks the release zip as a user meets it:
#   cmake -DPACKAGE=<zip> -DVERSION=<x.y.z> -DPROBE=<PackageProbe.exe> -DOBJDUMP=<objdump>
#         -DEMULATOR=<command|argument|...> -DCASES=<tests/e2e/cases> -DWORK_DIR=<folder>
#         -P CheckPackage.cmake
# EMULATOR runs the Windows programs (Wine).
cmake_minimum_required(VERSION 3.25)

set(failures "")
macro(fail message)
    string(APPEND failures "\n- ${message}")
endmacro()

string(REPLACE "|" ";" emulator "${EMULATOR}")

# Runs a Windows program under the emulator; `out` gets what it printed. A run that fails counts
# as a failure, and the checks go on.
function(run_windows out)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY" "COMMAND")
    execute_process(COMMAND ${emulator} ${arg_COMMAND} WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors)
    if(NOT rc EQUAL 0)
        fail("failed (${rc}): ${arg_COMMAND}\n${text}${errors}")
        set(failures "${failures}" PARENT_SCOPE)
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(expect_output what got want)
    if(NOT got STREQUAL want)
        fail("${what}: got\n${got}  want\n${want}")
        set(failures "${failures}" PARENT_SCOPE)
    endif()
endfunction()

if(NOT EXISTS "${PACKAGE}")
    message(FATAL_ERROR "${PACKAGE} is missing: CPack makes it (cmake --workflow --preset release)")
endif()
get_filename_component(zip_name "${PACKAGE}" NAME)
if(NOT zip_name STREQUAL "CentreLine-${VERSION}-win64.zip")
    fail("the zip is called ${zip_name}")
endif()
string(REGEX REPLACE "\\.zip$" "" top "${zip_name}")

# A folder whose path has blanks and Japanese characters, as a user's may.
file(REMOVE_RECURSE "${WORK_DIR}")
set(home "${WORK_DIR}/ユーザー の フォルダー")

# Unpacks a fresh copy of the zip into `folder`; `files` gets its listing.
function(unpack folder files)
    file(MAKE_DIRECTORY "${folder}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${PACKAGE}" WORKING_DIRECTORY "${folder}"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot unpack ${PACKAGE}")
    endif()
    file(GLOB_RECURSE listing LIST_DIRECTORIES false RELATIVE "${folder}" "${folder}/*")
    list(SORT listing)
    set(${files} "${listing}" PARENT_SCOPE)
endfunction()

# ---- What the zip holds --------------------------------------------------------------------------

unpack("${home}/展開 テスト" listing)
set(want_listing "${top}/CentreLine.exe;${top}/README-en.txt;${top}/README-ja.txt")
message("The zip holds:")
foreach(name IN LISTS listing)
    file(SIZE "${home}/展開 テスト/${name}" size)
    message("  ${name}  (${size} bytes)")
endforeach()
if(NOT listing STREQUAL want_listing)
    fail("the zip holds ${listing}, not ${want_listing}")
endif()
set(folder "${home}/展開 テスト/${top}")
set(program "${folder}/CentreLine.exe")

# ---- The executable: a 64-bit GUI program, stripped, importing Windows' own DLLs only ----------

execute_process(COMMAND "${OBJDUMP}" -p "${program}" OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${program}")
endif()
if(NOT headers MATCHES "file format pei-x86-64")
    fail("CentreLine.exe is not a PE file for x86-64")
endif()
if(NOT headers MATCHES "\nMagic[ \t]+020b[ \t]+\\(PE32\\+\\)")
    fail("CentreLine.exe is not PE32+")
endif()
if(NOT headers MATCHES "\nSubsystem[ \t]+00000002[ \t]+\\(Windows GUI\\)")
    fail("CentreLine.exe is not a Windows GUI program")
endif()
# DLLs that every Windows has in its system folder.
set(windows_dlls kernel32.dll user32.dll gdi32.dll msvcrt.dll advapi32.dll shell32.dll)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
    fail("CentreLine.exe lists no imported DLL")
endif()
foreach(line IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" dll_lower)
    message("  imports ${dll}")
    if(NOT dll_lower IN_LIST windows_dlls)
        fail("CentreLine.exe needs ${dll}, which is not Windows' own")
    endif()
endforeach()
execute_process(COMMAND "${OBJDUMP}" -h -t "${program}" OUTPUT_VARIABLE sections)
if(sections MATCHES "\\.debug_" OR NOT sections MATCHES "no symbols")
    fail("CentreLine.exe is not stripped")
endif()

# ---- What Windows reads from it ------------------------------------------------------------------

run_windows(version COMMAND "${PROBE}" version "${program}" WORKING_DIRECTORY "${WORK_DIR}")
expect_output("the version resource" "${version}" "\
FileVersion (fixed): ${VERSION}.0
ProductVersion (fixed): ${VERSION}.0
Type: application
Translation: 041104B0
FileDescription: ２線分、始点、終点を指示して中心線を作図します
FileVersion: ${VERSION}
InternalName: CentreLine
OriginalFilename: CentreLine.exe
ProductName: Varn－２線の中心線
ProductVersion: ${VERSION}
")
run_windows(icon COMMAND "${PROBE}" icon "${program}" WORKING_DIRECTORY "${WORK_DIR}")
expect_output("the icon" "${icon}" "\
Icon 1: 16x16@32 24x24@32 32x32@32 48x48@32 64x64@32 256x256@32
")
run_windows(manifest COMMAND "${PROBE}" manifest "${program}" WORKING_DIRECTORY "${WORK_DIR}")
expect_output("the manifest's DPI settings" "${manifest}" "\
dpiAware: false
dpiAwareness: unaware
")

# ---- The guides: UTF-8 with a byte-order mark, CR LF, the version filled in ----------------------

foreach(guide README-ja.txt README-en.txt)
    run_windows(text COMMAND "${PROBE}" text "${folder}/${guide}" WORKING_DIRECTORY "${WORK_DIR}")
    if(NOT text MATCHES "^Encoding: UTF-8 with byte-order mark
Line ends: [1-9][0-9]* CR LF, 0 LF alone, 0 CR alone
Last line: ended
$")
        fail("${guide}:\n${text}")
    endif()
    file(READ "${folder}/${guide}" content)
    if(content MATCHES "@[A-Z_]+@" OR NOT content MATCHES "CentreLine-${VERSION}-win64\\.zip")
        fail("${guide} does not name the zip of this version")
    endif()
endforeach()
file(READ "${folder}/README-ja.txt" japanese)
if(NOT japanese MATCHES "取扱説明書")
    fail("README-ja.txt is not the Japanese guide")
endif()

# ---- Runs from the unpacked folder, as the host starts the program -------------------------------

# Each case gets a fresh copy of the zip: the host's hand-over file goes beside the program, the
# program runs from another working folder, and afterwards the folder holds exactly the zip's
# files and the case's expected ones, byte for byte.
foreach(case crossing-inside one-segment-no-reply)
    unpack("${home}/ケース ${case}" case_listing)
    set(case_folder "${home}/ケース ${case}/${top}")
    configure_file("${CASES}/${case}/JWC_TEMP.TXT" "${case_folder}/JWC_TEMP.TXT" COPYONLY)
    run_windows(ignored COMMAND "${case_folder}/CentreLine.exe" WORKING_DIRECTORY "${home}")

    file(GLOB expected RELATIVE "${CASES}/${case}/expected" "${CASES}/${case}/expected/*")
    set(want CentreLine.exe README-en.txt README-ja.txt ${expected})
    list(REMOVE_DUPLICATES want)
    list(SORT want)
    file(GLOB got RELATIVE "${case_folder}" "${case_folder}/*")
    list(SORT got)
    if(NOT got STREQUAL want)
        fail("${case}: the folder holds ${got}, not ${want}")
    endif()
    foreach(name IN LISTS expected)
        file(READ "${CASES}/${case}/expected/${name}" want_bytes HEX)
        if(EXISTS "${case_folder}/${name}")
            file(READ "${case_folder}/${name}" got_bytes HEX)
        else()
            set(got_bytes "(missing)")
        endif()
        if(NOT got_bytes STREQUAL want_bytes)
            fail("${case}: ${name} differs from tests/e2e/cases/${case}/expected/${name}")
        endif()
    endforeach()
    message("  ran on ${case} in \"${case_folder}\"")
endforeach()

if(failures)
    message(FATAL_ERROR "the release package is not as it should be:${failures}")
endif()
message("The release package is as it should be.")
