# Installs the build, builds the examples (examples/offset-copy and examples/recolour-all) against
# it, runs each tool on the fixture and compares its reply with expected/<example>/JWC_TEMP.TXT;
# then the installed jwc-try runs a tool, jwc-view draws the fixture with its reply, and a program
# built against the pictures library draws it too. A tool built for Windows must be a GUI program.
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<sources> -DWORK_DIR=<folder> [-DCONFIG=<config>]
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
foreach(example IN ITEMS offset-copy recolour-all)
    set(example_build "${tool_build}/${example}")
    step(${CMAKE_COMMAND} -S "${SOURCE_DIR}/examples/${example}" -B "${example_build}"
         ${find_args} -DCMAKE_BUILD_TYPE=Release)
    step(${CMAKE_COMMAND} --build "${example_build}" ${config_args})
    file(GLOB_RECURSE built "${example_build}/OffsetCopy" "${example_build}/OffsetCopy.exe"
                            "${example_build}/RecolourAll" "${example_build}/RecolourAll.exe")
    list(GET built 0 built)
    if(built MATCHES "\\.exe$")
        pe_subsystem("${built}" subsystem)
        if(NOT subsystem STREQUAL "0200")
            message(FATAL_ERROR "${built} is no GUI program (subsystem ${subsystem})")
        endif()
    endif()

    set(example_run "${run}/${example}")
    file(MAKE_DIRECTORY "${example_run}")
    file(COPY "${built}" DESTINATION "${example_run}")
    configure_file("${SOURCE_DIR}/tests/install/JWC_TEMP.TXT" "${example_run}/JWC_TEMP.TXT"
                   COPYONLY)
    get_filename_component(built_name "${built}" NAME)
    step(${emulator} "${example_run}/${built_name}")

    set(expected "${SOURCE_DIR}/tests/install/expected/${example}/JWC_TEMP.TXT")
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
