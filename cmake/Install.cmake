# Installs the hand-over layer for tools: headers, the libraries, the programs jwc-view, jwc-try
# and jwc-capture, the MinGW-w64 toolchain file, and a CMake package whose target
# JwwGaibu::JwwGaibu brings the layer, and JwwGaibu::view the pictures too:
#   find_package(JwwGaibu REQUIRED)
#   target_link_libraries(my_tool PRIVATE JwwGaibu::JwwGaibu)
# With them the licence, the changelog, the examples and the documents for tool authors. All of it
# is the component "sdk": on Windows CPack packs it as the kit for tool authors (Package.cmake).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(JWW_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/jwwgaibu)
set(JWW_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/JwwGaibu)

add_library(jwwgaibu INTERFACE)
target_link_libraries(jwwgaibu INTERFACE jww_handover)
add_library(JwwGaibu::JwwGaibu ALIAS jwwgaibu)
set_target_properties(jwwgaibu PROPERTIES EXPORT_NAME JwwGaibu)
set_target_properties(jww_handover PROPERTIES EXPORT_NAME handover)
set_target_properties(jww_util PROPERTIES EXPORT_NAME util)
set_target_properties(jww_platform PROPERTIES EXPORT_NAME platform)
set_target_properties(jww_view PROPERTIES EXPORT_NAME view)

install(TARGETS jwwgaibu jww_handover jww_util jww_platform jww_view
        EXPORT JwwGaibuTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT sdk
        INCLUDES DESTINATION ${JWW_INCLUDE_DIR})
install(FILES handover/JwwGaibu.h DESTINATION ${JWW_INCLUDE_DIR}/handover COMPONENT sdk)
install(FILES util/MyFunc.h DESTINATION ${JWW_INCLUDE_DIR}/util COMPONENT sdk)
install(FILES view/SvgDrawing.h DESTINATION ${JWW_INCLUDE_DIR}/view COMPONENT sdk)
install(FILES platform/TextFile.h platform/FileSystem.h platform/Locale.h platform/Keyboard.h
              platform/Forms.h platform/Process.h platform/Folders.h
        DESTINATION ${JWW_INCLUDE_DIR}/platform COMPONENT sdk)
install(TARGETS jwc-view jwc-try jwc-capture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT sdk)
install(EXPORT JwwGaibuTargets NAMESPACE JwwGaibu:: DESTINATION ${JWW_PACKAGE_DIR} COMPONENT sdk)
# The toolchain file that cross-builds a tool for Windows against this package (mingw-w64.cmake
# finds the package beside itself).
install(FILES cmake/mingw-w64.cmake DESTINATION ${JWW_PACKAGE_DIR} COMPONENT sdk)

configure_package_config_file(cmake/JwwGaibuConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/JwwGaibuConfig.cmake
                              INSTALL_DESTINATION ${JWW_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/JwwGaibuConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/JwwGaibuConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/JwwGaibuConfigVersion.cmake
        DESTINATION ${JWW_PACKAGE_DIR} COMPONENT sdk)

# The licence, the changelog, the examples and the documents: at the top of the Windows kit, in
# the documentation folder elsewhere.
# On Windows they have CR LF, as Notepad shows them best (JWW_LICENSE is the user's zip's too).
if(WIN32)
    set(JWW_DOC_DIR .)
    foreach(name LICENSE CHANGELOG.md)
        configure_file(${name} ${CMAKE_BINARY_DIR}/package/${name} @ONLY NEWLINE_STYLE CRLF)
    endforeach()
    set(JWW_LICENSE ${CMAKE_BINARY_DIR}/package/LICENSE)
    set(JWW_CHANGELOG ${CMAKE_BINARY_DIR}/package/CHANGELOG.md)
else()
    set(JWW_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
    set(JWW_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
    set(JWW_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
endif()
install(FILES ${JWW_LICENSE} ${JWW_CHANGELOG} DESTINATION ${JWW_DOC_DIR} COMPONENT sdk)
install(DIRECTORY examples/ DESTINATION ${JWW_DOC_DIR}/examples COMPONENT sdk)
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/records.md)
    install(FILES docs/records.md DESTINATION ${JWW_DOC_DIR}/docs COMPONENT sdk)
endif()
# The API reference, where the build has a target api-docs (Doxygen): its HTML folder is the
# target's property JWW_HTML_DIR, else api-docs/html in the build folder. Decided once every
# folder has been read, since the target may be defined after this file. The Windows build makes
# the reference with everything else; elsewhere it is installed when it has been built.
function(jww_install_api_docs)
    if(NOT TARGET api-docs)
        return()
    endif()
    get_target_property(html api-docs JWW_HTML_DIR)
    if(NOT html)
        set(html ${CMAKE_BINARY_DIR}/api-docs/html)
    endif()
    if(WIN32)  # the Windows kit always carries it
        add_custom_target(jww-api-docs-for-install ALL)
        add_dependencies(jww-api-docs-for-install api-docs)
    endif()
    install(DIRECTORY ${html}/ DESTINATION ${JWW_DOC_DIR}/docs/api COMPONENT sdk OPTIONAL)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL jww_install_api_docs)
