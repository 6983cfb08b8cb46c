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

# In the source tree, Wine runs the test programs: one prefix and one wineserver in the build
# folder for the run.
if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")
    set(CMAKE_CROSSCOMPILING_EMULATOR sh "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh" "${CMAKE_BINARY_DIR}/wine")
endif()
