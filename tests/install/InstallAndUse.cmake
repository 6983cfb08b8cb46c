# Installs the build, builds the examples (examples/offset-copy, examples/recolour-all and the C
# port examples/offset-copy-c) against it, runs each tool on the fixtures and compares its reply
# with expected/<example>/ (the Python port examples/offset-copy-py runs on the installed package
# too, on Linux; the ports' replies are those of offset-copy);
# then the installed jwc-try runs a tool, jwc-view draws the fixture with its reply, and a program
# built against the pictures library draws it too. A tool built for Windows must be a GUI program.
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<sources> -DWORK_DIR=<folder> [-DCONFIG=<config>]
#         [-DPYTHON=<python3>]
#         [-DTOOLCHAIN_FILE=<file> -DEMULATOR=<command|argument|...>] -P InstallAndUse.cmake
# With TOOLCHAIN_FILE the tool is cross-built with it and run through EMULATOR.
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
set(tool_build "${WORK_DIR}/build")
set(run "${WORK_DIR}/run")

function(step)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
    endif()
endfunction()

set(config_args)
if(CONFIG)
    set(config_args --config ${CONFIG})
endif()
step(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" ${config_args})
# The package is the library and the programs for tool authors: the centre-line program and its
# guides belong to the release zip only.
file(GLOB_RECURSE programs "${prefix}/*CentreLine*" "${prefix}/*README-*.txt")
if(programs)
    message(FATAL_ERROR "the library's package holds files of the program: ${programs}")
endif()
if(TOOLCHAIN_FILE)
    # A cross build searches for packages inside the target system's root only: the package's
    # folder is named directly.
    set(find_args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}
                  -DJwwGaibu_DIR=${prefix}/lib/cmake/JwwGaibu)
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

string(REPLACE "|" ";" emulator "${EMULATOR}")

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

# offset-copy in C++, C and Python answers each fixture with the same bytes: the UTF-8 one and a
# Shift_JIS one with Japanese texts.
set(fixtures "${SOURCE_DIR}/tests/install")
set(offset_copy_cases
    "${fixtures}/JWC_TEMP.TXT|${fixtures}/expected/offset-copy/JWC_TEMP.TXT"
    "${fixtures}/sjis/JWC_TEMP.TXT|${fixtures}/expected/offset-copy/sjis/JWC_TEMP.TXT")
foreach(example IN ITEMS offset-copy recolour-all offset-copy-c)
    set(example_build "${tool_build}/${example}")
    step(${CMAKE_COMMAND} -S "${SOURCE_DIR}/examples/${example}" -B "${example_build}"
         ${find_args} -DCMAKE_BUILD_TYPE=Release)
    step(${CMAKE_COMMAND} --build "${example_build}" ${config_args})
    file(GLOB_RECURSE built "${example_build}/OffsetCopy" "${example_build}/OffsetCopy.exe"
                            "${example_build}/RecolourAll" "${example_build}/RecolourAll.exe"
                            "${example_build}/OffsetCopyC" "${example_build}/OffsetCopyC.exe")
    list(GET built 0 built)
    set(files "${built}")
    if(built MATCHES "\\.exe$")
        pe_subsystem("${built}" subsystem)
        if(NOT subsystem STREQUAL "0200")
            message(FATAL_ERROR "${built} is no GUI program (subsystem ${subsystem})")
        endif()
        # A tool on the C interface needs the DLL beside it, as a tool author ships it.
        if(example STREQUAL "offset-copy-c")
            list(APPEND files "${prefix}/bin/jwwgaibu.dll")
        endif()
    endif()
    get_filename_component(built_name "${built}" NAME)
    if(example STREQUAL "recolour-all")
        set(cases "${fixtures}/JWC_TEMP.TXT|${fixtures}/expected/recolour-all/JWC_TEMP.TXT")
    else()
        set(cases ${offset_copy_cases})
    endif()
    set(k 0)
    foreach(case IN LISTS cases)
        string(REPLACE "|" ";" case "${case}")
        list(GET case 0 handover)
        list(GET case 1 expected)
        math(EXPR k "${k} + 1")
        check_reply(${example} "${run}/${example}/${k}" "${handover}" "${expected}" "${files}"
                    "${emulator};@FOLDER@/${built_name}")
    endforeach()
    if(example STREQUAL "offset-copy")
        set(tool "${built}")
    endif()
endforeach()
# The Python one runs on Linux, on the package installed beside the library.
if(NOT TOOLCHAIN_FILE)
    set(k 0)
    foreach(case IN LISTS offset_copy_cases)
        string(REPLACE "|" ";" case "${case}")
        list(GET case 0 handover)
        list(GET case 1 expected)
        math(EXPR k "${k} + 1")
        check_reply(offset-copy-py "${run}/offset-copy-py/${k}" "${handover}" "${expected}"
                    "${SOURCE_DIR}/examples/offset-copy-py/offset_copy.py"
                    "${CMAKE_COMMAND};-E;env;PYTHONPATH=${prefix}/lib;${PYTHON};@FOLDER@/offset_copy.py")
    endforeach()
endif()
message(STATUS "installed, the examples built against the package and run: the replies are as expected")

# The installed programs for tool authors, and a program built against the pictures library. The
# Windows build runs its own jwc-try and jwc-view under Wine in its command-line tests.
if(TOOLCHAIN_FILE)
    return()
endif()
set(picture "${WORK_DIR}/try.svg")
execute_process(COMMAND "${prefix}/bin/jwc-try" "${tool}"
                        "${SOURCE_DIR}/tests/install/JWC_TEMP.TXT" -o "${picture}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE errors)
if(NOT rc EQUAL 0 OR NOT report MATCHES "\nreply:   [0-9]+ lines" OR NOT EXISTS "${picture}")
    message(FATAL_ERROR "the installed jwc-try (${rc}):\n${report}${errors}")
endif()
step("${prefix}/bin/jwc-view" "${SOURCE_DIR}/tests/install/JWC_TEMP.TXT"
     "${SOURCE_DIR}/tests/install/expected/offset-copy/JWC_TEMP.TXT" -o "${WORK_DIR}/view.svg")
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
step("${user}" "${SOURCE_DIR}/tests/install/JWC_TEMP.TXT" "${WORK_DIR}/user.svg")
file(READ "${WORK_DIR}/user.svg" svg LIMIT 64)
if(NOT svg MATCHES "^<\\?xml version=\"1.0\" encoding=\"UTF-8\"\\?>\n<svg ")
    message(FATAL_ERROR "the program built against JwwGaibu::view wrote:\n${svg}")
endif()
message(STATUS "the installed jwc-try, jwc-view and pictures library work")
