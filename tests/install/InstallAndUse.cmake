# Installs the build and uses the package as a tool author does: builds the examples
# (examples/offset-copy and examples/recolour-all) against it, runs each tool on its test/JWC_TEMP.TXT
# and compares the reply with its test/reply.TXT, and runs their reply tests (ctest, through the
# package's jwc-try); the target update-replies writes a reply that differs; a new tool made with
# the package's NewTool.cmake (a name with a hyphen, a folder with a blank and Japanese characters)
# builds and passes its test, and NewTool refuses a folder that is not empty; a build for the other
# system stops at configure time, naming the package it needs. Natively, the installed jwc-try runs
# a tool, jwc-view draws a fixture with its reply, and a program built against the pictures
# library draws it too. A tool built for Windows must be a GUI program. offset-copy's ports to C
# (examples/offset-copy-c, built against the package) and to Python (examples/offset-copy-py, on
# the package installed beside the library, natively) answer offset-copy's fixtures with its
# replies byte for byte.
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<sources> -DWORK_DIR=<folder> [-DCONFIG=<config>]
#         [-DPYTHON=<python3>]
#         [-DCROSS=ON -DEMULATOR=<command|argument|...> -DWINE_DIR=<folder>] -P InstallAndUse.cmake
# With CROSS the build is the Windows one: the tools are cross-built with the installed toolchain
# file, their tests run under Wine (the prefix WINE_DIR, shared with the build's tests), and
# EMULATOR runs a Windows program.
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
set(sources "${WORK_DIR}/sources")
set(tool_build "${WORK_DIR}/build")
set(run "${WORK_DIR}/run")

function(step)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
    endif()
endfunction()

# A configure that must fail and say `want` (a regular expression).
function(refused want)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REGEX REPLACE "[ \n]+" " " flat "${out}")  # CMake wraps its messages
    if(rc EQUAL 0 OR NOT flat MATCHES "${want}")
        message(FATAL_ERROR "not refused as it should be (${rc}): ${ARGN}\nwant: ${want}\n${out}")
    endif()
endfunction()

set(config_args)
if(CONFIG)
    set(config_args --config ${CONFIG})
endif()
step(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" ${config_args})
set(package "${prefix}/lib/cmake/JwwGaibu")
# The package is the library and the programs for tool authors: the centre-line program and its
# guides belong to the release zip only.
file(GLOB_RECURSE programs "${prefix}/*CentreLine*" "${prefix}/*README-*.txt")
if(programs)
    message(FATAL_ERROR "the library's package holds files of the program: ${programs}")
endif()
# Only the Windows package has the toolchain file (and Wine's runner): with a native package it
# could only configure a build that fails.
if(CROSS AND NOT EXISTS "${package}/mingw-w64.cmake")
    message(FATAL_ERROR "the Windows package has no mingw-w64.cmake")
elseif(NOT CROSS AND EXISTS "${package}/mingw-w64.cmake")
    message(FATAL_ERROR "the native package has a toolchain file for Windows")
endif()
if(CROSS)
    # As with the kit: the installed toolchain file finds the package beside itself.
    set(find_args "-DCMAKE_TOOLCHAIN_FILE=${package}/mingw-w64.cmake" "-DJWW_WINE_DIR=${WINE_DIR}")
else()
    set(find_args -DCMAKE_PREFIX_PATH=${prefix})
endif()
# The subsystem field of a Windows program's PE header: 2 for a GUI program, 3 for a console one.
function(pe_subsystem file out)
    file(READ "${file}" lfanew OFFSET 60 LIMIT 4 HEX)
    string(SUBSTRING "${lfanew}" 0 2 b0)
    string(SUBSTRING "${lfanew}" 2 2 b1)
    math(EXPR header "0x${b1}${b0}")
    math(EXPR field "${header} + 24 + 68")  # signature, file header, then the optional header's
    file(READ "${file}" value OFFSET ${field} LIMIT 2 HEX)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Configures and builds the project in `source` into `build`, and runs its reply tests, which
# must pass: `built` gets the program `program`.
function(build_and_test source build program built)
    step(${CMAKE_COMMAND} -S "${source}" -B "${build}" ${find_args} -DCMAKE_BUILD_TYPE=Release)
    step(${CMAKE_COMMAND} --build "${build}" ${config_args})
    file(GLOB_RECURSE found "${build}/${program}" "${build}/${program}.exe")
    list(GET found 0 found)
    if(found MATCHES "\\.exe$")
        pe_subsystem("${found}" subsystem)
        if(NOT subsystem STREQUAL "0200")
            message(FATAL_ERROR "${found} is no GUI program (subsystem ${subsystem})")
        endif()
    endif()
    execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${build}" --output-on-failure
                            ${config_args}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "100% tests passed, 0 tests failed out of [1-9]")
        message(FATAL_ERROR "the reply tests of ${source} (${rc}):\n${out}")
    endif()
    set(${built} "${found}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" emulator "${EMULATOR}")
foreach(example IN ITEMS offset-copy recolour-all)
    set(example_source "${sources}/${example}")
    file(COPY "${SOURCE_DIR}/examples/${example}" DESTINATION "${sources}")
    if(example STREQUAL "offset-copy")
        set(program OffsetCopy)
    else()
        set(program RecolourAll)
    endif()
    build_and_test("${example_source}" "${tool_build}/${example}" ${program} built)

    # The tool run directly, as the host runs it, without jwc-try.
    set(example_run "${run}/${example}")
    file(MAKE_DIRECTORY "${example_run}")
    file(COPY "${built}" DESTINATION "${example_run}")
    configure_file("${example_source}/test/JWC_TEMP.TXT" "${example_run}/JWC_TEMP.TXT" COPYONLY)
    get_filename_component(built_name "${built}" NAME)
    step(${emulator} "${example_run}/${built_name}")
    set(expected "${example_source}/test/reply.TXT")
    file(READ "${example_run}/JWC_TEMP.TXT" got HEX)
    file(READ "${expected}" want HEX)
    if(NOT got STREQUAL want)
        file(READ "${example_run}/JWC_TEMP.TXT" text)
        message(FATAL_ERROR "the reply of ${example} differs from ${expected}:\n${text}")
    endif()
    if(example STREQUAL "offset-copy")
        set(tool "${built}")
    endif()
endforeach()

# ---- offset-copy in C and in Python: the replies of the C++ tool --------------------------------

# Runs `command` (a list) in a fresh folder `folder` holding the files `files` and the hand-over
# file `handover` as JWC_TEMP.TXT, and compares the reply with `expected` byte for byte.
function(check_reply what folder handover expected files command)
    file(REMOVE_RECURSE "${folder}")
    file(MAKE_DIRECTORY "${folder}")
    file(COPY ${files} DESTINATION "${folder}")
    configure_file("${handover}" "${folder}/JWC_TEMP.TXT" COPYONLY)
    string(REPLACE "@FOLDER@" "${folder}" command "${command}")
    step(${command})
    file(READ "${folder}/JWC_TEMP.TXT" got HEX)
    file(READ "${expected}" want HEX)
    if(NOT got STREQUAL want)
        file(READ "${folder}/JWC_TEMP.TXT" text)
        message(FATAL_ERROR "the reply of ${what} differs from ${expected}:\n${text}")
    endif()
endfunction()

# offset-copy's fixtures, the UTF-8 one and a Shift_JIS one with Japanese texts, with the replies
# that its reply tests hold the C++ tool to.
set(fixtures "${SOURCE_DIR}/examples/offset-copy/test")
set(offset_copy_cases "${fixtures}/JWC_TEMP.TXT|${fixtures}/reply.TXT"
                      "${fixtures}/sjis/JWC_TEMP.TXT|${fixtures}/sjis/reply.TXT")
function(check_port what files command)
    set(k 0)
    foreach(case IN LISTS offset_copy_cases)
        string(REPLACE "|" ";" case "${case}")
        list(GET case 0 handover)
        list(GET case 1 expected)
        math(EXPR k "${k} + 1")
        check_reply(${what} "${run}/${what}/${k}" "${handover}" "${expected}" "${files}"
                    "${command}")
    endforeach()
endfunction()

# The C port with its reply tests (offset-copy's fixtures and replies), and run directly.
file(COPY "${SOURCE_DIR}/examples/offset-copy-c" DESTINATION "${sources}")
build_and_test("${sources}/offset-copy-c" "${tool_build}/offset-copy-c" OffsetCopyC c_tool)
set(c_files "${c_tool}")
if(c_tool MATCHES "\\.exe$")
    # A tool on the C interface is shipped with the DLL beside it.
    list(APPEND c_files "${prefix}/bin/jwwgaibu.dll")
endif()
get_filename_component(c_name "${c_tool}" NAME)
check_port(offset-copy-c "${c_files}" "${emulator};@FOLDER@/${c_name}")
if(NOT CROSS)
    check_port(offset-copy-py "${SOURCE_DIR}/examples/offset-copy-py/offset_copy.py"
               "${CMAKE_COMMAND};-E;env;PYTHONPATH=${prefix}/lib;${PYTHON};@FOLDER@/offset_copy.py")
endif()
message(STATUS "offset-copy in C and in Python gives the replies of the C++ tool")

# A reply that differs from the expected one fails the test; update-replies writes the real one.
set(expected "${sources}/recolour-all/test/reply.TXT")
file(READ "${expected}" right HEX)
file(WRITE "${expected}" "lg0\r\n")
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${tool_build}/recolour-all"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
    message(FATAL_ERROR "the reply test of recolour-all passed with a wrong expected reply")
endif()
step(${CMAKE_COMMAND} --build "${tool_build}/recolour-all" --target update-replies ${config_args})
file(READ "${expected}" updated HEX)
if(NOT updated STREQUAL right)
    message(FATAL_ERROR "update-replies did not write the reply of recolour-all into ${expected}")
endif()
message(STATUS "installed, the examples built against the package and run: the replies are as expected")

# ---- A new tool in one command -------------------------------------------------------------------

set(new_tool "${WORK_DIR}/新しい ツール")
step(${CMAKE_COMMAND} -DNAME=my-tool "-DDIR=${new_tool}" -P "${package}/NewTool.cmake")
build_and_test("${new_tool}" "${new_tool}/build" my-tool built)
refused("NewTool: .*新しい ツール exists and is not empty: name a new folder; nothing was written"
        ${CMAKE_COMMAND} -DNAME=other "-DDIR=${new_tool}" -P "${package}/NewTool.cmake")
# The settings may follow the script too; a name that is no target's is refused.
refused("NewTool: the name \"2nd tool\" is no name for a program"
        ${CMAKE_COMMAND} -P "${package}/NewTool.cmake" "-DNAME=2nd tool" "-DDIR=${WORK_DIR}/x")
if(EXISTS "${WORK_DIR}/x")
    message(FATAL_ERROR "NewTool made ${WORK_DIR}/x for a name it refused")
endif()
message(STATUS "NewTool made a tool that builds and passes its reply test, and refuses what it should")

# ---- A build for the other system stops at configure time ----------------------------------------

if(CROSS)
    # Where Wine cannot run the tests, they are added disabled and configuring says why: here
    # the locale ja_JP.UTF-8 is missing (a `locale` first on the path lists none but C).
    set(no_wine "${tool_build}/recolour-all-without-wine")
    file(WRITE "${WORK_DIR}/no-locales/locale" "#!/bin/sh\nprintf 'C\\nC.utf8\\nPOSIX\\n'\n")
    file(CHMOD "${WORK_DIR}/no-locales/locale" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK_DIR}/no-locales:$ENV{PATH}"
                            ${CMAKE_COMMAND} -S "${sources}/recolour-all" -B "${no_wine}" ${find_args}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REGEX REPLACE "[ \n]+" " " flat "${out}")
    if(NOT rc EQUAL 0 OR NOT flat MATCHES "the reply tests of this Windows build are disabled: Wine cannot run it here: this machine lacks the locale ja_JP.UTF-8 \\(Debian: locales, then localedef -i ja_JP -f UTF-8 ja_JP.UTF-8\\)")
        message(FATAL_ERROR "configured without the locale ja_JP.UTF-8 (${rc}):\n${out}")
    endif()
    execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${no_wine}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "recolour-all [.]+[*]+Not Run \\(Disabled\\)")
        message(FATAL_ERROR "the reply test without an emulator (${rc}):\n${out}")
    endif()
    refused("this JwwGaibu package is the kit for Windows \\(JwwGaibu-[0-9.]+-win64-sdk.*this is a Linux build"
            ${CMAKE_COMMAND} -S "${sources}/offset-copy" -B "${WORK_DIR}/native-against-windows"
            -DCMAKE_PREFIX_PATH=${prefix})
    message(STATUS "a native build against the Windows package stops at configure time")
    # The Windows build runs its own jwc-try and jwc-view under Wine in its command-line tests.
    return()
endif()
find_program(mingw x86_64-w64-mingw32-g++-posix)
if(mingw)
    # With a toolchain file of one's own (here that of the sources) and the package named.
    refused("this JwwGaibu package was built for Linux x86_64, and this is a Windows build\\. For a Windows tool use the kit JwwGaibu-[0-9.]+-win64-sdk\\.zip"
            ${CMAKE_COMMAND} -S "${sources}/offset-copy" -B "${WORK_DIR}/windows-against-native"
            "-DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/mingw-w64.cmake" -DJwwGaibu_DIR=${package})
else()
    # Without MinGW-w64 a project without languages stands for the Windows build.
    refused("this JwwGaibu package was built for Linux x86_64, and this is a Windows build"
            ${CMAKE_COMMAND} -S "${SOURCE_DIR}/tests/install/other-system" -B "${WORK_DIR}/windows-against-native"
            -DCMAKE_SYSTEM_NAME=Windows -DJwwGaibu_DIR=${package})
endif()
message(STATUS "a Windows build against the native package stops at configure time")

set(fixture "${SOURCE_DIR}/examples/offset-copy/test/JWC_TEMP.TXT")
set(picture "${WORK_DIR}/try.svg")
execute_process(COMMAND "${prefix}/bin/jwc-try" "${tool}" "${fixture}" -o "${picture}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE errors)
if(NOT rc EQUAL 0 OR NOT report MATCHES "\nreply:   [0-9]+ lines" OR NOT EXISTS "${picture}")
    message(FATAL_ERROR "the installed jwc-try (${rc}):\n${report}${errors}")
endif()
step("${prefix}/bin/jwc-view" "${fixture}" "${SOURCE_DIR}/examples/offset-copy/test/reply.TXT"
     -o "${WORK_DIR}/view.svg")
file(READ "${WORK_DIR}/view.svg" svg)
if(NOT svg MATCHES "<g id=\"reply-lg1-ly2\">")
    message(FATAL_ERROR "the installed jwc-view drew no reply:\n${svg}")
endif()

set(user_build "${WORK_DIR}/view-user")
step(${CMAKE_COMMAND} -S "${SOURCE_DIR}/tests/install/view-user" -B "${user_build}"
     -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
step(${CMAKE_COMMAND} --build "${user_build}" ${config_args})
file(GLOB_RECURSE user "${user_build}/ViewUser" "${user_build}/ViewUser.exe")
list(GET user 0 user)
step("${user}" "${fixture}" "${WORK_DIR}/user.svg")
file(READ "${WORK_DIR}/user.svg" svg LIMIT 64)
if(NOT svg MATCHES "^<\\?xml version=\"1.0\" encoding=\"UTF-8\"\\?>\n<svg ")
    message(FATAL_ERROR "the program built against JwwGaibu::view wrote:\n${svg}")
endif()
message(STATUS "the installed jwc-try, jwc-view and pictures library work")
