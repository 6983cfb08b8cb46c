# Installs the build, builds examples/offset-copy against it, runs the tool on the fixture.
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
# The package is the library: the program and its guides belong to the release zip only.
file(GLOB_RECURSE programs "${prefix}/*.exe" "${prefix}/*.txt")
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
