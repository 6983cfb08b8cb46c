# The package a user installs on Windows: CentreLine-<version>-win64.zip, made by CPack, with
# CentreLine.exe (stripped) and the user's guides in Japanese and in English in one folder. Its
# files are the component "program", which a plain `cmake --install` leaves out: installing the
# Windows build gives tool authors the library alone.
if(NOT WIN32)
    return()
endif()

# The guides as Notepad reads them: UTF-8 with a byte-order mark (kept from the sources), CR LF.
set(JWW_GUIDES)
foreach(language ja en)
    set(guide ${CMAKE_BINARY_DIR}/package/README-${language}.txt)
    configure_file(${PROJECT_SOURCE_DIR}/package/README-${language}.txt ${guide}
                   @ONLY NEWLINE_STYLE CRLF)
    list(APPEND JWW_GUIDES ${guide})
endforeach()

install(TARGETS CentreLine RUNTIME DESTINATION . COMPONENT program EXCLUDE_FROM_ALL)
install(FILES ${JWW_GUIDES} DESTINATION . COMPONENT program EXCLUDE_FROM_ALL)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
else()
    set(CPACK_SYSTEM_NAME win32)
endif()
set(CPACK_PACKAGE_NAME CentreLine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_GENERATOR ZIP)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)  # one folder, named as the zip
set(CPACK_STRIP_FILES ON)
# Taken before include(CPack), which sets the name over for its source package.
set(JWW_PACKAGE_FILE ${CMAKE_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.zip)
include(CPack)

# The test of the zip that CPack has made: unpacked and run under Wine (the release workflow).
option(JWW_TEST_PACKAGE "Test the release package that CPack makes" OFF)
if(JWW_TEST_PACKAGE)
    enable_testing()
    add_subdirectory(tests/package)
endif()
