# Cross build for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread model, which the C++
# standard library's threads and mutexes need). Test programs run under Wine through wine-run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(JWW_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${JWW_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${JWW_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${JWW_MINGW_PREFIX}-windres)

# Headers and libraries come from the MinGW-w64 tree only; programs (windres, ...) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${JWW_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable is linked statically, so that it runs on a plain Windows without MinGW DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Installed with the JwwGaibu package (lib/cmake/JwwGaibu/, as in the Windows kit): the package's
# own prefix is searched too, so that find_package(JwwGaibu) finds it without further settings.
if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/JwwGaibuConfig.cmake")
    get_filename_component(JWW_KIT_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
    list(APPEND CMAKE_FIND_ROOT_PATH "${JWW_KIT_PREFIX}")
endif()

# Windows programs run under Wine through wine-run.sh beside this file (in the source tree and in
# the kit): the test programs of this project, and the reply tests of a tool
# (jwwgaibu_add_tool_test). One prefix in JWW_WINE_DIR (default: wine/ in the build folder), in a
# Japanese locale, so that Wine's ANSI code page is 932. Where something it needs is missing, there
# is no emulator and JWW_NO_EMULATOR says what is missing. -DCMAKE_CROSSCOMPILING_EMULATOR=...
# chooses another emulator, an empty one none.
if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh" AND NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
    set(JWW_NO_EMULATOR "")
    find_program(JWW_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CACHE)
    find_program(JWW_XVFB Xvfb NO_CACHE)
    find_program(JWW_XAUTH xauth NO_CACHE)
    execute_process(COMMAND locale -a OUTPUT_VARIABLE jww_locales ERROR_QUIET)
    string(TOLOWER "${jww_locales}" jww_locales)
    if(NOT JWW_WINE)
        list(APPEND JWW_NO_EMULATOR "Wine (Debian: wine64)")
    endif()
    if(NOT JWW_XVFB OR NOT JWW_XAUTH)
        list(APPEND JWW_NO_EMULATOR "Xvfb and xauth (Debian: xvfb, xauth)")
    endif()
    if(NOT jww_locales MATCHES "ja_jp\\.utf-?8")
        list(APPEND JWW_NO_EMULATOR
             "the locale ja_JP.UTF-8 (Debian: locales, then localedef -i ja_JP -f UTF-8 ja_JP.UTF-8)")
    endif()
    list(JOIN JWW_NO_EMULATOR ", " JWW_NO_EMULATOR)
    if(JWW_NO_EMULATOR STREQUAL "")
        set(JWW_WINE_DIR "${CMAKE_BINARY_DIR}/wine" CACHE PATH
            "Where Wine's prefix for the programs run under Wine lives")
        set(CMAKE_CROSSCOMPILING_EMULATOR sh "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh" "${JWW_WINE_DIR}")
    endif()
endif()
