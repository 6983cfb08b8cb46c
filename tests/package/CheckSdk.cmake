# Checks the kit for tool authors as one meets it: unpacked into a folder whose path has blanks
# and Japanese characters, the example tools built against it with MinGW-w64 from what is inside
# alone and their reply tests run under Wine, each tool run by the kit's jwc-try.exe, a new tool
# made by the kit's NewTool.cmake built and tested the same way, a native build against the kit
# stopped at configure time, the C interface's DLL and a C tool on it, and jwc-capture.exe run as a
# CAD runs it.
#   cmake -DPACKAGE=<zip> -DVERSION=<x.y.z> -DPROBE=<PackageProbe.exe> -DOBJDUMP=<objdump>
#         -DEMULATOR=<command|argument|...> -DWINE_DIR=<folder> -DSOURCE_DIR=<sources>
#         -DWORK_DIR=<folder> [-DRECORDS=ON] [-DAPI_DOCS=ON] -P CheckSdk.cmake
# RECORDS and API_DOCS: the kit must hold docs/records.md and the API reference. WINE_DIR: the
# Wine prefix of the reply tests, shared with the build's own.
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
    lib/cmake/JwwGaibu/wine-run.sh lib/cmake/JwwGaibu/JwwGaibuTools.cmake
    lib/cmake/JwwGaibu/NewTool.cmake lib/cmake/JwwGaibu/new-tool/main.cpp.in
    examples/JWC_TEMP.TXT
    bin/jwwgaibu.dll lib/libjwwgaibu.dll.a include/jwwgaibu.h
    bin/jwwgaibu/__init__.py bin/jwwgaibu/_native.py bin/jwwgaibu/_version.py
    examples/offset-copy-c/CMakeLists.txt examples/offset-copy-c/main.c
    examples/offset-copy-py/offset_copy.py
    examples/offset-copy/test/sjis/JWC_TEMP.TXT examples/offset-copy/test/sjis/reply.TXT)
foreach(example offset-copy recolour-all)
    foreach(file CMakeLists.txt main.cpp test/JWC_TEMP.TXT test/reply.TXT)
        list(APPEND want examples/${example}/${file})
    endforeach()
endforeach()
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

# The reference's main page is the guide for tool authors.
if(API_DOCS AND EXISTS "${kit}/docs/api/index.html")
    file(READ "${kit}/docs/api/index.html" index)
    if(NOT index MATCHES "The guide for tool authors" OR NOT index MATCHES "What a tool relies on")
        fail("docs/api/index.html is not the guide for tool authors")
    endif()
endif()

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

# ---- Tools built against the kit alone ----------------------------------------------------------

set(toolchain "${kit}/lib/cmake/JwwGaibu/mingw-w64.cmake")
# Configures and builds the tool in `source` with nothing but the kit's toolchain file (the package
# is found beside it) and runs its reply tests under Wine; true in `ok` when all of it worked.
function(build_against_kit source build ok)
    set(${ok} FALSE PARENT_SCOPE)
    execute_process(COMMAND ${CMAKE_COMMAND} -S "${source}" -B "${build}"
                            -DCMAKE_BUILD_TYPE=Release "-DCMAKE_TOOLCHAIN_FILE=${toolchain}"
                            "-DJWW_WINE_DIR=${WINE_DIR}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(rc EQUAL 0)
        execute_process(COMMAND ${CMAKE_COMMAND} --build "${build}"
                        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    endif()
    if(NOT rc EQUAL 0)
        fail("${source} does not build against the kit (${rc}):\n${out}")
        set(failures "${failures}" PARENT_SCOPE)
        return()
    endif()
    file(STRINGS "${build}/CMakeCache.txt" found REGEX "^JwwGaibu_DIR:" ENCODING UTF-8)
    message("  ${found}")
    if(NOT found MATCHES "=${kit}/lib/cmake/JwwGaibu$")
        fail("${source} found another package: ${found}")
        set(failures "${failures}" PARENT_SCOPE)
        return()
    endif()
    execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${build}" --output-on-failure
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    message("${out}")
    if(NOT rc EQUAL 0 OR NOT out MATCHES "100% tests passed, 0 tests failed out of [1-9]")
        fail("the reply tests of ${source} do not pass under Wine (${rc}):\n${out}")
        set(failures "${failures}" PARENT_SCOPE)
        return()
    endif()
    set(${ok} TRUE PARENT_SCOPE)
endfunction()

# The examples are copied out of the kit.
file(COPY "${kit}/examples/offset-copy" "${kit}/examples/recolour-all" DESTINATION "${home}/ツール")
build_against_kit("${home}/ツール/recolour-all" "${home}/ツール/build-recolour-all" ok)
build_against_kit("${home}/ツール/offset-copy" "${home}/ツール/build" ok)
set(tool_build "${home}/ツール/build")
if(ok)
    # jwc-try keeps its scratch folder in `runs`: the reply is there to compare byte for byte.
    set(runs "${home}/試し 実行")
    file(MAKE_DIRECTORY "${runs}")
    run_windows(report COMMAND "${kit}/bin/jwc-try.exe" "${tool_build}/OffsetCopy.exe"
                               "${kit}/examples/offset-copy/test/JWC_TEMP.TXT" --keep --in "${runs}"
                               -o "${runs}/run.svg"
                WORKING_DIRECTORY "${home}")
    string(REPLACE "\r" "" report "${report}")
    message("${report}")
    file(GLOB replies "${runs}/jwc-try-*/JWC_TEMP.TXT")
    list(LENGTH replies count)
    if(NOT report MATCHES "\nreply:   [0-9]+ lines" OR NOT count EQUAL 1)
        fail("jwc-try.exe reported no reply of OffsetCopy.exe:\n${report}")
    else()
        file(READ "${replies}" got HEX)
        file(READ "${SOURCE_DIR}/examples/offset-copy/test/reply.TXT" expected HEX)
        if(NOT got STREQUAL expected)
            fail("the reply of OffsetCopy.exe differs from examples/offset-copy/test/reply.TXT")
        endif()
    endif()
    if(NOT EXISTS "${runs}/run.svg")
        fail("jwc-try.exe drew no picture")
    endif()
endif()

# A new tool in one command, from the kit: a name with a hyphen, a folder with a blank and
# Japanese characters; then the same folder again, which it must refuse.
set(new_tool "${home}/新しい ツール")
set(new_tool_script "${kit}/lib/cmake/JwwGaibu/NewTool.cmake")
execute_process(COMMAND ${CMAKE_COMMAND} -DNAME=my-tool "-DDIR=${new_tool}" -P "${new_tool_script}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "-DCMAKE_TOOLCHAIN_FILE=\"${toolchain}\"")
    fail("the kit's NewTool.cmake (${rc}):\n${out}")
else()
    build_against_kit("${new_tool}" "${new_tool}/build" ok)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DNAME=other "-DDIR=${new_tool}" -P "${new_tool_script}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX REPLACE "[ \n]+" " " flat "${out}")  # CMake wraps its messages
if(rc EQUAL 0 OR NOT flat MATCHES "exists and is not empty: name a new folder; nothing was written")
    fail("NewTool.cmake did not refuse a folder that is not empty (${rc}):\n${out}")
endif()

# A native build against the kit stops at configure time, naming the mismatch.
execute_process(COMMAND ${CMAKE_COMMAND} -S "${home}/ツール/offset-copy" -B "${home}/native"
                        "-DCMAKE_PREFIX_PATH=${kit}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX REPLACE "[ \n]+" " " flat "${out}")
if(rc EQUAL 0 OR NOT flat MATCHES "this JwwGaibu package is the kit for Windows \\(JwwGaibu-${VERSION}-win64-sdk, built for Windows x86_64 by MinGW-w64\\), and this is a Linux build")
    fail("a native build against the kit was not stopped at configure time (${rc}):\n${out}")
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

# The C port beside offset-copy, whose fixtures and replies its reply tests take.
set(c_source "${home}/ツール/offset-copy-c")
set(c_build "${home}/ツール/build-c")
file(COPY "${kit}/examples/offset-copy-c" DESTINATION "${home}/ツール")
build_against_kit("${c_source}" "${c_build}" ok)
if(ok)
    # The tool as its author ships it: the program and jwwgaibu.dll in the CAD's tool folder; its
    # replies are those that offset-copy's reply tests hold the C++ tool to.
    set(fixtures "${kit}/examples/offset-copy/test")
    foreach(case IN ITEMS "JWC_TEMP.TXT|reply.TXT" "sjis/JWC_TEMP.TXT|sjis/reply.TXT")
        string(REPLACE "|" ";" case "${case}")
        list(GET case 0 handover)
        list(GET case 1 expected)
        string(REPLACE "/" "-" label "${handover}")
        set(folder "${home}/C ツール ${label}")
        file(MAKE_DIRECTORY "${folder}")
        file(COPY "${c_build}/OffsetCopyC.exe" "${kit}/bin/jwwgaibu.dll" DESTINATION "${folder}")
        configure_file("${fixtures}/${handover}" "${folder}/JWC_TEMP.TXT" COPYONLY)
        run_windows(ignored COMMAND "${folder}/OffsetCopyC.exe" WORKING_DIRECTORY "${home}")
        file(READ "${folder}/JWC_TEMP.TXT" got HEX)
        file(READ "${fixtures}/${expected}" want HEX)
        if(NOT got STREQUAL want)
            fail("the reply of OffsetCopyC.exe on ${handover} is not that of offset-copy")
        endif()
    endforeach()
endif()

# ---- jwc-capture.exe as a CAD runs it ------------------------------------------------------------

set(capture "${home}/キャプチャ ツール")
file(MAKE_DIRECTORY "${capture}")
file(COPY "${kit}/bin/jwc-capture.exe" DESTINATION "${capture}")
configure_file("${kit}/examples/JWC_TEMP.TXT" "${capture}/JWC_TEMP.TXT" COPYONLY)
foreach(run 1 2)
    run_windows(ignored COMMAND "${capture}/jwc-capture.exe" WORKING_DIRECTORY "${home}")
endforeach()
file(READ "${kit}/examples/JWC_TEMP.TXT" handed HEX)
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
