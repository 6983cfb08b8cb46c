# Makes the project of a new tool on JwwGaibu, ready to build and test:
#
#   cmake -DNAME=<name> -DDIR=<folder> -P <package>/lib/cmake/JwwGaibu/NewTool.cmake
#
# (the -D settings may also follow the script). <name> is the program's name and the CMake project's
# and target's: letters, digits, "-" and "_", beginning with a letter. <folder> must not exist or
# be empty; nothing is written into a folder that holds anything. The project: CMakeLists.txt
# (find_package, the tool, its reply test), main.cpp (a small working tool), test/JWC_TEMP.TXT (a
# hand-over file) with test/reply.TXT (the reply it must give), README.md and .gitignore. Run from
# the Windows kit, its README and the commands printed build the tool for Windows with the kit's
# toolchain file; run from a native package, natively against it.
cmake_minimum_required(VERSION 3.25)

# -DNAME=... and -DDIR=... after -P reach the script as arguments, not as settings.
foreach(i RANGE 1 ${CMAKE_ARGC})
    if("${CMAKE_ARGV${i}}" MATCHES "^-D(NAME|DIR)=(.*)$")
        set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
endforeach()

function(refuse why)
    message(FATAL_ERROR "NewTool: ${why}; nothing was written.")
endfunction()

if(NOT NAME)
    refuse("give the tool's name, -DNAME=my-tool")
endif()
if(NOT NAME MATCHES "^[A-Za-z][A-Za-z0-9_-]*$")
    refuse("the name \"${NAME}\" is no name for a program and a CMake target: use letters, "
           "digits, \"-\" and \"_\", beginning with a letter")
endif()
string(TOLOWER "${NAME}" lower)
set(reserved all clean help install test package package_source edit_cache rebuild_cache
             list_install_components install_strip install_local update-replies)
if(lower IN_LIST reserved OR lower MATCHES "^update-reply-")
    refuse("CMake or the reply tests use the name \"${NAME}\" for a target of their own")
endif()
if(NOT DIR)
    refuse("give the folder to make, -DDIR=<folder>")
endif()
get_filename_component(dir "${DIR}" ABSOLUTE)
if(EXISTS "${dir}" AND NOT IS_DIRECTORY "${dir}")
    refuse("${dir} is a file")
endif()
file(GLOB inside LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
if(inside)
    refuse("${dir} exists and is not empty: name a new folder")
endif()

# This script's package: the Windows kit has the toolchain file beside it.
set(package "${CMAKE_CURRENT_LIST_DIR}")
get_filename_component(prefix "${package}/../../.." ABSOLUTE)
if(EXISTS "${package}/mingw-w64.cmake")
    set(CONFIGURE "cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=\"${package}/mingw-w64.cmake\"")
    set(BUILT_FOR "Windows, with the kit in ${prefix}; the test runs under Wine")
else()
    set(CONFIGURE "cmake -S . -B build -DCMAKE_PREFIX_PATH=\"${prefix}\"")
    set(BUILT_FOR "this system, against the package in ${prefix}")
endif()

set(template "${package}/new-tool")
foreach(file CMakeLists.txt main.cpp README.md)
    configure_file("${template}/${file}.in" "${dir}/${file}" @ONLY)
endforeach()
configure_file("${template}/gitignore" "${dir}/.gitignore" COPYONLY)
foreach(file JWC_TEMP.TXT reply.TXT)
    configure_file("${template}/test/${file}" "${dir}/test/${file}" COPYONLY)
endforeach()

message("The tool ${NAME} is in ${dir}. Build it for ${BUILT_FOR}, and test it:
  cd \"${dir}\"
  ${CONFIGURE}
  cmake --build build
  ctest --test-dir build --output-on-failure")
