# Checks the release zip as a user meets it:
#   cmake -DPACKAGE=<zip> -DVERSION=<x.y.z> -DPROBE=<PackageProbe.exe> -DOBJDUMP=<objdump>
#         -DEMULATOR=<command|argument|...> -DCASES=<tests/e2e/cases> -DWORK_DIR=<folder>
#         -P CheckPackage.cmake
# EMULATOR runs the Windows programs (Wine).
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/Common.cmake)

check_zip_name("${PACKAGE}" "CentreLine-${VERSION}-win64.zip" top)

# A folder whose path has blanks and Japanese characters, as a user's may.
file(REMOVE_RECURSE "${WORK_DIR}")
set(home "${WORK_DIR}/ユーザー の フォルダー")

# ---- What the zip holds --------------------------------------------------------------------------

unpack("${PACKAGE}" "${home}/展開 テスト" listing)
set(want_listing "${top}/CentreLine.exe;${top}/LICENSE.txt;${top}/README-en.txt;${top}/README-ja.txt")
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

check_executable("${program}" "Windows GUI")

# ---- What Windows reads from it ------------------------------------------------------------------

run_windows(version COMMAND "${PROBE}" version "${program}" WORKING_DIRECTORY "${WORK_DIR}")
expect_output("the version resource" "${version}" "\
FileVersion (fixed): ${VERSION}.0
ProductVersion (fixed): ${VERSION}.0
Type: application
Translation: 041104B0
CompanyName: the CentreLine authors
FileDescription: ２線分、始点、終点を指示して中心線を作図します
FileVersion: ${VERSION}
InternalName: CentreLine
LegalCopyright: Copyright (c) 2026 the CentreLine authors. MIT License.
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
    check_text("${folder}/${guide}" with)
    read_without_cr("${folder}/${guide}" content)
    if(content MATCHES "@[A-Z_]+@" OR NOT content MATCHES "CentreLine-${VERSION}-win64\\.zip")
        fail("${guide} does not name the zip of this version")
    endif()
    string(REGEX MATCH "^[^\n]*" title "${content}")
    if(NOT title MATCHES " ${VERSION}$")
        fail("${guide}: the title \"${title}\" does not end with the version ${VERSION}")
    endif()
endforeach()
file(READ "${folder}/README-ja.txt" japanese)
if(NOT japanese MATCHES "取扱説明書")
    fail("README-ja.txt is not the Japanese guide")
endif()
# Every character of the Japanese guide is one that code page 932 has, so that it reads the same
# on every Japanese Windows.
run_windows(cp932 COMMAND "${PROBE}" cp932 "${folder}/README-ja.txt" WORKING_DIRECTORY "${WORK_DIR}")
expect_output("README-ja.txt in code page 932" "${cp932}" "Code page 932: every character\n")
# Both guides fit in 72 columns, the width of their rule under the title, in Notepad with a
# Japanese monospaced font.
foreach(guide README-ja.txt README-en.txt)
    run_windows(columns COMMAND "${PROBE}" columns "${folder}/${guide}" WORKING_DIRECTORY "${WORK_DIR}")
    if(NOT columns MATCHES "^Widest line: ([0-9]+) columns" OR CMAKE_MATCH_1 GREATER 72)
        fail("${guide}: ${columns}, more than 72")
    endif()
endforeach()
check_text("${folder}/LICENSE.txt" without)
read_without_cr("${folder}/LICENSE.txt" licence)
if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) 2026 the CentreLine authors\n")
    fail("LICENSE.txt is not the MIT licence of the CentreLine authors")
endif()

# ---- Runs from the unpacked folder, as the host starts the program -------------------------------

# Each case gets a fresh copy of the zip: the host's hand-over file goes beside the program, the
# program runs from another working folder, and afterwards the folder holds exactly the zip's
# files and the case's expected ones, byte for byte.
foreach(case crossing-inside one-segment-no-reply)
    unpack("${PACKAGE}" "${home}/ケース ${case}" case_listing)
    set(case_folder "${home}/ケース ${case}/${top}")
    configure_file("${CASES}/${case}/JWC_TEMP.TXT" "${case_folder}/JWC_TEMP.TXT" COPYONLY)
    run_windows(ignored COMMAND "${case_folder}/CentreLine.exe" WORKING_DIRECTORY "${home}")

    file(GLOB expected RELATIVE "${CASES}/${case}/expected" "${CASES}/${case}/expected/*")
    set(want CentreLine.exe LICENSE.txt README-en.txt README-ja.txt ${expected})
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
