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
# The public headers, each installed under its folder; the API reference is made of exactly these.
set(JWW_INSTALLED_HEADERS
    handover/JwwGaibu.h handover/JwwEntities.h
    util/MyFunc.h
    view/SvgDrawing.h
    platform/TextFile.h platform/FileSystem.h platform/Locale.h platform/Keyboard.h
    platform/Forms.h platform/Process.h platform/Folders.h)
foreach(header IN LISTS JWW_INSTALLED_HEADERS)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${header} DESTINATION ${JWW_INCLUDE_DIR}/${folder} COMPONENT sdk)
endforeach()
# The API reference covers them and the C interface's header, which capi/ installs into include/.
set(JWW_API_HEADERS ${JWW_INSTALLED_HEADERS} capi/jwwgaibu.h)
# The programs, also as the package's imported executables (JwwGaibu::jwc-try, which the reply
# tests of jwwgaibu_add_tool_test run).
install(TARGETS jwc-view jwc-try jwc-capture EXPORT JwwGaibuTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sdk)
install(EXPORT JwwGaibuTargets NAMESPACE JwwGaibu:: DESTINATION ${JWW_PACKAGE_DIR} COMPONENT sdk)
# The reply tests (JwwGaibuTools.cmake, included by the config) and the new-tool script with its
# template, beside the config.
install(FILES cmake/JwwGaibuTools.cmake cmake/NewTool.cmake DESTINATION ${JWW_PACKAGE_DIR}
        COMPONENT sdk)
install(DIRECTORY cmake/new-tool DESTINATION ${JWW_PACKAGE_DIR} COMPONENT sdk)
# The Windows package (the kit) has the toolchain file that cross-builds a tool for Windows
# against it (mingw-w64.cmake finds the package beside itself) and the script with which it runs
# Windows programs under Wine. A native package has neither: a Windows build against it could
# only fail, and its config stops one that tries.
if(WIN32)
    install(FILES cmake/mingw-w64.cmake cmake/wine-run.sh DESTINATION ${JWW_PACKAGE_DIR}
            COMPONENT sdk)
endif()
# The kit's name, which the config names to a build for the other system (Package.cmake packs it).
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(JWW_WINDOWS_SYSTEM win64)
else()
    set(JWW_WINDOWS_SYSTEM win32)
endif()
set(JWW_SDK_FILE_NAME JwwGaibu-${PROJECT_VERSION}-${JWW_WINDOWS_SYSTEM}-sdk)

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
# The API reference (Doxygen, where it was found): in docs/api/ of the Windows kit, beside the
# other documents elsewhere.
include(ApiDocs)
