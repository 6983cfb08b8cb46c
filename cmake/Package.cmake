# The Windows packages, made by CPack from the install components, each a zip with one folder
# named as the zip:
#   CentreLine-<version>-win64.zip       what a user installs: CentreLine.exe (stripped), the
#                                        user's guides in Japanese and in English,
#                                        LICENSE.txt (the component "program", which a plain
#                                        `cmake --install` leaves out);
#   JwwGaibu-<version>-win64-sdk.zip     the kit for tool authors: what `cmake --install` of the
#                                        Windows build installs (the component "sdk",
#                                        Install.cmake) and its short guide, README.txt.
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
# LICENSE.txt, so that a double-click opens it in Notepad.
install(FILES ${JWW_LICENSE} DESTINATION . RENAME LICENSE.txt COMPONENT program EXCLUDE_FROM_ALL)

# The kit's guide, with CR LF for Notepad too.
configure_file(${PROJECT_SOURCE_DIR}/package/README-sdk.txt ${CMAKE_BINARY_DIR}/package/README.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/package/README.txt DESTINATION . COMPONENT sdk)

set(CPACK_SYSTEM_NAME ${JWW_WINDOWS_SYSTEM})  # Install.cmake names the kit with it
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
set(JWW_SDK_PACKAGE_FILE ${CMAKE_BINARY_DIR}/${JWW_SDK_FILE_NAME}.zip)
include(CPack)
# The kit: the same settings, for the component "sdk" and under its own name (CPack names the
# zip's folder after the package, so the kit is a run of its own:
# cpack --config CPackConfig-sdk.cmake, the package preset release-sdk).
file(WRITE ${CMAKE_BINARY_DIR}/CPackConfig-sdk.cmake "\
include(\"${CMAKE_BINARY_DIR}/CPackConfig.cmake\")
set(CPACK_PACKAGE_NAME JwwGaibu)
set(CPACK_PACKAGE_FILE_NAME ${JWW_SDK_FILE_NAME})
set(CPACK_COMPONENTS_ALL sdk)
")

# The tests of the zips that CPack has made: unpacked and run under Wine (the release workflow).
option(JWW_TEST_PACKAGE "Test the release packages that CPack makes" OFF)
if(JWW_TEST_PACKAGE)
    enable_testing()
    add_subdirectory(tests/package)
endif()
