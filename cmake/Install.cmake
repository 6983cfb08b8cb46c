# Installs the hand-over layer for tools: headers, the libraries, the programs jwc-view and
# jwc-try, and a CMake package whose target JwwGaibu::JwwGaibu brings the layer, and
# JwwGaibu::view the pictures too:
#   find_package(JwwGaibu REQUIRED)
#   target_link_libraries(my_tool PRIVATE JwwGaibu::JwwGaibu)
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
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${JWW_INCLUDE_DIR})
# The public headers, each installed under its folder; the API reference is made of exactly these.
set(JWW_INSTALLED_HEADERS
    handover/JwwGaibu.h
    util/MyFunc.h
    view/SvgDrawing.h
    platform/TextFile.h platform/FileSystem.h platform/Locale.h platform/Keyboard.h
    platform/Forms.h platform/Process.h platform/Folders.h)
foreach(header IN LISTS JWW_INSTALLED_HEADERS)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${header} DESTINATION ${JWW_INCLUDE_DIR}/${folder})
endforeach()
install(TARGETS jwc-view jwc-try RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT JwwGaibuTargets NAMESPACE JwwGaibu:: DESTINATION ${JWW_PACKAGE_DIR})

configure_package_config_file(cmake/JwwGaibuConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/JwwGaibuConfig.cmake
                              INSTALL_DESTINATION ${JWW_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/JwwGaibuConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/JwwGaibuConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/JwwGaibuConfigVersion.cmake
        DESTINATION ${JWW_PACKAGE_DIR})

include(ApiDocs)
