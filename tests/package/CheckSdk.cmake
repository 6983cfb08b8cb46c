# Checks the kit for tool authors as one meets it: unpacked into a folder whose path has blanks
# and Japanese characters, an example tool built against it with MinGW-w64 from what is inside
# alone, that tool run by the kit's jwc-try.exe under Wine, the C interface's DLL and a C tool on
# it, and jwc-capture.exe run as a CAD runs it.
#   cmake -DPACKAGE=<zip> -DVERSION=<x.y.z> -DPROBE=<PackageProbe.exe> -DOBJDUMP=<objdump>
#         -DEMULATOR=<command|argument|...> -DFIXTURES=<tests/install> -DWORK_DIR=<folder>
#         [-DRECORDS=ON] [-DAPI_DOCS=ON] -P CheckSdk.cmake
# RECORDS and API_DOCS: the kit must hold docs/records.md and the API reference.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Common.cmake)

check_zip_name("${PACKAGE}" "JwwGaibu-${VERSION}-win64-sdk.zip" top)

file(REMOVE_RECURSE "${WORK_DIR}")
set(home "${WORK_DIR}/開発者 の フォルダー")

# ---- What the kit holds --------------------------------------------------------------------------

unpack("${PACKAGE}" "${home}" listing)
set(kit "${home}/${top}")
message("The kit holds:")
foreach(name IN LISTS listing)
    message("  ${name}")
endforeach()
set(want
    LICENSE CHANGELOG.md README.txt
    bin/jwc-view.exe bin/jwc-try.exe bin/jwc-capture.exe
    include/jwwgaibu/handover/JwwGaibu.h include/jwwgaibu/handover/JwwEntities.h
    include/jwwgaibu/util/MyFunc.h
    include/jwwgaibu/view/SvgDrawing.h include/jwwgaibu/platform/FileSystem.h
    lib/libjww_handover.a lib/libjww_util.a lib/libjww_platform.a lib/libjww_view.a
    lib/cmake/JwwGaibu/JwwGaibuConfig.cmake lib/cmake/JwwGaibu/JwwGaibuConfigVersion.cmake
    lib/cmake/JwwGaibu/JwwGaibuTargets.cmake lib/cmake/JwwGaibu/mingw-w64.cmake
    examples/JWC_TEMP.TXT examples/offset-copy/CMakeLists.txt examples/offset-copy/main.cpp
    bin/jwwgaibu.dll lib/libjwwgaibu.dll.a include/jwwgaibu.h
    bin/jwwgaibu/__init__.py bin/jwwgaibu/_native.py bin/jwwgaibu/_version.py
    examples/offset-copy-c/CMakeLists.txt examples/offset-copy-c/main.c
    examples/offset-copy-py/offset_copy.py)
if(RECORDS)
    list(APPEND want docs/records.md)
endif()
if(API_DOCS)
    list(APPEND want docs/api/index.html)
endif()
foreach(name IN LISTS want)
    if(NOT "${top}/${name}" IN_LIST listing)
        fail("the kit has no ${name}")
    endif()
endforeach()
# Nothing of the user's program, and nothing of a build folder.
foreach(name IN LISTS listing)
    if(name MATCHES "CentreLine\\.exe|README-(ja|en)\\.txt|CMakeCache|\\.o$|\\.obj$")
        fail("the kit holds ${name}")
    endif()
endforeach()

check_text("${kit}/CHANGELOG.md" without)
read_without_cr("${kit}/CHANGELOG.md" changelog)
if(NOT changelog MATCHES "\n## \\[${VERSION}\\] - [0-9]+-[0-9]+-[0-9]+\n")
    fail("CHANGELOG.md has no entry for ${VERSION}")
endif()
file(READ "${kit}/README.txt" guide)
if(NOT guide MATCHES "^JwwGaibu ${VERSION} for Windows" OR guide MATCHES "@[A-Z_]+@")
    fail("README.txt does not name this version")
endif()
check_text("${kit}/README.txt" without)

# ---- The programs: console programs but jwc-capture, which a CAD starts like any tool -----------

foreach(program jwc-view jwc-try jwc-capture)
    set(exe "${kit}/bin/${program}.exe")
    if(program STREQUAL "jwc-capture")
        check_executable("${exe}" "Windows GUI")
    else()
        check_executable("${exe}" "Windows CUI")
    endif()
    run_windows(version COMMAND "${PROBE}" version "${exe}" WORKING_DIRECTORY "${WORK_DIR}")
    string(REGEX MATCH "\nFileDescription: [^\n]+" description "${version}")
    expect_output("the version resource of ${program}.exe" "${version}" "\
FileVersion (fixed): ${VERSION}.0
ProductVersion (fixed): ${VERSION}.0
Type: application
Translation: 040904B0
CompanyName: the CentreLine authors${description}
FileVersion: ${VERSION}
InternalName: ${program}
LegalCopyright: Copyright (c) 2026 the CentreLine authors. MIT License.
OriginalFilename: ${program}.exe
ProductName: JwwGaibu tools
ProductVersion: ${VERSION}
")
    if(NOT description)
        fail("${program}.exe has no description")
    endif()
    run_windows(said COMMAND "${exe}" --version WORKING_DIRECTORY "${WORK_DIR}")
    string(REPLACE "\r" "" said "${said}")
    expect_output("${program}.exe --version" "${said}" "${program} ${VERSION}\n")
endforeach()

# ---- A tool built against the kit alone, run by the kit's jwc-try.exe ---------------------------

# The example is copied out of the kit, and nothing but the kit's toolchain file is given: the
# package is found beside it.
set(tool_source "${home}/ツール/offset-copy")
file(COPY "${kit}/examples/offset-copy" DESTINATION "${home}/ツール")
set(tool_build "${home}/ツール/build")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${tool_source}" -B "${tool_build}"
                        -DCMAKE_BUILD_TYPE=Release
                        "-DCMAKE_TOOLCHAIN_FILE=${kit}/lib/cmake/JwwGaibu/mingw-w64.cmake"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build "${tool_build}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
endif()
file(STRINGS "${tool_build}/CMakeCache.txt" found REGEX "^JwwGaibu_DIR:" ENCODING UTF-8)
message("  ${found}")
if(NOT rc EQUAL 0)
    fail("examples/offset-copy does not build against the kit (${rc}):\n${out}")
elseif(NOT found MATCHES "=${kit}/lib/cmake/JwwGaibu$")
    fail("examples/offset-copy found another package: ${found}")
else()
    # jwc-try keeps its scratch folder in `runs`: the reply is there to compare byte for byte.
    set(runs "${home}/試し 実行")
    file(MAKE_DIRECTORY "${runs}")
    run_windows(report COMMAND "${kit}/bin/jwc-try.exe" "${tool_build}/OffsetCopy.exe"
                               "${FIXTURES}/JWC_TEMP.TXT" --keep --in "${runs}" -o "${runs}/run.svg"
                WORKING_DIRECTORY "${home}")
    string(REPLACE "\r" "" report "${report}")
    message("${report}")
    file(GLOB replies "${runs}/jwc-try-*/JWC_TEMP.TXT")
    list(LENGTH replies count)
    if(NOT report MATCHES "\nreply:   [0-9]+ lines" OR NOT count EQUAL 1)
        fail("jwc-try.exe reported no reply of OffsetCopy.exe:\n${report}")
    else()
        file(READ "${replies}" got HEX)
        file(READ "${FIXTURES}/expected/offset-copy/JWC_TEMP.TXT" expected HEX)
        if(NOT got STREQUAL expected)
            fail("the reply of OffsetCopy.exe differs from tests/install/expected/offset-copy/JWC_TEMP.TXT")
        endif()
    endif()
    if(NOT EXISTS "${runs}/run.svg")
        fail("jwc-try.exe drew no picture")
    endif()
endif()

# ---- The C interface: the DLL, and a C tool built against the kit alone --------------------------

# A DLL's subsystem field means nothing: either is right.
check_executable("${kit}/bin/jwwgaibu.dll" "Windows [CG]UI")
execute_process(COMMAND "${OBJDUMP}" -p "${kit}/bin/jwwgaibu.dll" OUTPUT_VARIABLE headers)
# The export table's lines, "[ ordinal] name"; brackets would confuse CMake's lists.
string(REPLACE "[" "(" headers "${headers}")
string(REPLACE "]" ")" headers "${headers}")
string(REGEX MATCH "\\(Ordinal/Name Pointer\\) Table\n(([^\n]+\n)+)" ignored "${headers}")
string(REGEX MATCHALL "\\) [^\n]+" exports "${CMAKE_MATCH_1}")
list(LENGTH exports export_count)
message("  jwwgaibu.dll exports ${export_count} functions")
foreach(entry IN LISTS exports)
    if(NOT entry MATCHES "^\\) jww_")
        fail("jwwgaibu.dll exports ${entry}, without the prefix jww_")
    endif()
endforeach()
if(export_count LESS 100)
    fail("jwwgaibu.dll exports only ${export_count} functions")
endif()
run_windows(version COMMAND "${PROBE}" version "${kit}/bin/jwwgaibu.dll"
            WORKING_DIRECTORY "${WORK_DIR}")
if(NOT version MATCHES "\nFileVersion: ${VERSION}\n" OR
   NOT version MATCHES "\nOriginalFilename: jwwgaibu.dll\n")
    fail("jwwgaibu.dll has no version resource of ${VERSION}:\n${version}")
endif()
file(READ "${kit}/bin/jwwgaibu/_version.py" python_version)
if(NOT python_version MATCHES "__version__ = \"${VERSION}\"")
    fail("the Python package in bin/jwwgaibu is not of version ${VERSION}")
endif()

set(c_source "${home}/ツール/offset-copy-c")
set(c_build "${home}/ツール/build-c")
file(COPY "${kit}/examples/offset-copy-c" DESTINATION "${home}/ツール")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${c_source}" -B "${c_build}" -DCMAKE_BUILD_TYPE=Release
                        "-DCMAKE_TOOLCHAIN_FILE=${kit}/lib/cmake/JwwGaibu/mingw-w64.cmake"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build "${c_build}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
endif()
if(NOT rc EQUAL 0)
    fail("examples/offset-copy-c does not build against the kit (${rc}):\n${out}")
else()
    # The tool as its author ships it: the program and jwwgaibu.dll in the CAD's tool folder.
    foreach(case IN ITEMS "JWC_TEMP.TXT|JWC_TEMP.TXT" "sjis/JWC_TEMP.TXT|sjis/JWC_TEMP.TXT")
        string(REPLACE "|" ";" case "${case}")
        list(GET case 0 handover)
        list(GET case 1 expected)
        string(REPLACE "/" "-" label "${handover}")
        set(folder "${home}/C ツール ${label}")
        file(MAKE_DIRECTORY "${folder}")
        file(COPY "${c_build}/OffsetCopyC.exe" "${kit}/bin/jwwgaibu.dll" DESTINATION "${folder}")
        configure_file("${FIXTURES}/${handover}" "${folder}/JWC_TEMP.TXT" COPYONLY)
        run_windows(ignored COMMAND "${folder}/OffsetCopyC.exe" WORKING_DIRECTORY "${home}")
        file(READ "${folder}/JWC_TEMP.TXT" got HEX)
        file(READ "${FIXTURES}/expected/offset-copy/${expected}" want HEX)
        if(NOT got STREQUAL want)
            fail("the reply of OffsetCopyC.exe on ${handover} is not that of offset-copy")
        endif()
    endforeach()
endif()

# ---- jwc-capture.exe as a CAD runs it ------------------------------------------------------------

set(capture "${home}/キャプチャ ツール")
file(MAKE_DIRECTORY "${capture}")
file(COPY "${kit}/bin/jwc-capture.exe" DESTINATION "${capture}")
configure_file("${FIXTURES}/JWC_TEMP.TXT" "${capture}/JWC_TEMP.TXT" COPYONLY)
foreach(run 1 2)
    run_windows(ignored COMMAND "${capture}/jwc-capture.exe" WORKING_DIRECTORY "${home}")
endforeach()
file(READ "${FIXTURES}/JWC_TEMP.TXT" handed HEX)
file(READ "${capture}/JWC_TEMP.TXT" after HEX)
if(NOT after STREQUAL handed)
    fail("jwc-capture.exe changed the hand-over file")
endif()
file(GLOB copies RELATIVE "${capture}/captured" "${capture}/captured/*")
list(LENGTH copies count)
message("  jwc-capture.exe, run twice, made ${copies}")
if(NOT count EQUAL 2)
    fail("two runs of jwc-capture.exe made ${count} copies: ${copies}")
endif()
foreach(name IN LISTS copies)
    set(d "[0-9]")  # CMake's expressions have no counted repeats
    if(NOT name MATCHES "^${d}${d}${d}${d}${d}${d}${d}${d}-${d}${d}${d}${d}${d}${d}-[1-9][0-9]*\\.TXT$")
        fail("jwc-capture.exe named a copy ${name}")
    endif()
    file(READ "${capture}/captured/${name}" copy HEX)
    if(NOT copy STREQUAL handed)
        fail("captured/${name} is not the hand-over file byte for byte")
    endif()
endforeach()
file(GLOB left RELATIVE "${capture}" "${capture}/*")
list(SORT left)
if(NOT left STREQUAL "JWC_TEMP.TXT;captured;jwc-capture.exe")
    fail("jwc-capture.exe left ${left}")
endif()

if(failures)
    message(FATAL_ERROR "the kit for tool authors is not as it should be:${failures}")
endif()
message("The kit for tool authors is as it should be.")
