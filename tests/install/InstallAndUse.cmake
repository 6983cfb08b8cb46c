# Installs the build, builds examples/offset-copy against it, runs the tool on the fixture; then
# the installed jwc-try runs that tool, jwc-view draws the fixture with its reply, and a program
# built against the pictures library draws it too.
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
step(${CMAKE_COMMAND} -S "${SOURCE_DIR}/examples/offset-copy" -B "${tool_build}" ${find_args}
     -DCMAKE_BUILD_TYPE=Release)
step(${CMAKE_COMMAND} --build "${tool_build}" ${config_args})

file(MAKE_DIRECTORY "${run}")
file(GLOB_RECURSE tool "${tool_build}/OffsetCopy" "${tool_build}/OffsetCopy.exe")
list(GET tool 0 tool)
file(COPY "${tool}" DESTINATION "${run}")
configure_file("${SOURCE_DIR}/tests/install/JWC_TEMP.TXT" "${run}/JWC_TEMP.TXT" COPYONLY)
get_filename_component(tool_name "${tool}" NAME)
string(REPLACE "|" ";" emulator "${EMULATOR}")
step(${emulator} "${run}/${tool_name}")

file(READ "${run}/JWC_TEMP.TXT" got HEX)
file(READ "${SOURCE_DIR}/tests/install/expected/JWC_TEMP.TXT" want HEX)
if(NOT got STREQUAL want)
    file(READ "${run}/JWC_TEMP.TXT" text)
    message(FATAL_ERROR "the reply differs from tests/install/expected/JWC_TEMP.TXT:\n${text}")
endif()
message(STATUS "installed, built against the package and run: the reply is as expected")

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
     "${SOURCE_DIR}/tests/install/expected/JWC_TEMP.TXT" -o "${WORK_DIR}/view.svg")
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
