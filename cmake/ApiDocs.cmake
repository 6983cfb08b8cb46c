# The API reference of the installed headers and of the C interface's, from their doc comments:
# the target api-docs runs Doxygen into ${CMAKE_BINARY_DIR}/docs/api/html (built with everything
# when Doxygen is there), and the install puts it into share/doc/JwwGaibu/api (docs/api in the
# Windows kit). With JWW_WARNINGS_AS_ERRORS an undocumented public member, or any other warning
# of Doxygen, fails the build.
#   include(ApiDocs) after JWW_API_HEADERS is set (Install.cmake)
find_package(Doxygen QUIET)
option(JWW_API_DOCS "Build the API reference with Doxygen" ${DOXYGEN_FOUND})
if(NOT JWW_API_DOCS)
    return()
endif()
if(NOT DOXYGEN_FOUND)
    message(FATAL_ERROR "JWW_API_DOCS is on but doxygen was not found")
endif()

set(JWW_API_DOCS_DIR ${CMAKE_BINARY_DIR}/docs/api)
set(headers)
foreach(h IN LISTS JWW_API_HEADERS)
    list(APPEND headers ${PROJECT_SOURCE_DIR}/${h})
endforeach()
# The main page is the README's guide for tool authors, taken from it whenever the reference is
# made; docs/records.md is a page of its own beside it.
set(JWW_API_DOCS_GUIDE ${JWW_API_DOCS_DIR}/guide.md)
set(pages ${JWW_API_DOCS_GUIDE} ${JWW_API_DOCS_DIR}/records.md)
list(JOIN headers " " JWW_API_DOCS_INPUT)
string(APPEND JWW_API_DOCS_INPUT " \"${JWW_API_DOCS_GUIDE}\" \"${JWW_API_DOCS_DIR}/records.md\"")
if(JWW_WARNINGS_AS_ERRORS)
    set(JWW_API_DOCS_WARN_AS_ERROR FAIL_ON_WARNINGS)
else()
    set(JWW_API_DOCS_WARN_AS_ERROR NO)
endif()
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${JWW_API_DOCS_DIR}/Doxyfile @ONLY)

# Rebuilt when a header or the configuration changes, not on every build.
add_custom_command(
    OUTPUT ${pages}
    COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md
            -DRECORDS=${PROJECT_SOURCE_DIR}/docs/records.md -DOUT_DIR=${JWW_API_DOCS_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/ToolAuthorGuide.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/records.md
            ${PROJECT_SOURCE_DIR}/cmake/ToolAuthorGuide.cmake
    COMMENT "The guide for tool authors from README.md, and docs/records.md: ${JWW_API_DOCS_DIR}"
    VERBATIM)
add_custom_command(
    OUTPUT ${JWW_API_DOCS_DIR}/html/index.html
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${JWW_API_DOCS_DIR}/html
    COMMAND Doxygen::doxygen ${JWW_API_DOCS_DIR}/Doxyfile
    DEPENDS ${headers} ${pages} ${JWW_API_DOCS_DIR}/Doxyfile
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "API reference with Doxygen: ${JWW_API_DOCS_DIR}/html/index.html"
    VERBATIM)
add_custom_target(api-docs ALL DEPENDS ${JWW_API_DOCS_DIR}/html/index.html)

if(WIN32)
    set(destination docs/api)
else()
    set(destination ${CMAKE_INSTALL_DOCDIR}/api)
endif()
install(DIRECTORY ${JWW_API_DOCS_DIR}/html/ DESTINATION ${destination} COMPONENT sdk)
