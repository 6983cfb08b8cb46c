# Reply tests of a tool, part of the JwwGaibu package (JwwGaibuConfig.cmake includes it):
#
#   jwwgaibu_add_tool_test(NAME <test> TOOL <target or program> HANDOVER <file> EXPECTED <file>
#                          [CODEPAGE <n>] [TIMEOUT <seconds>])
#
# adds the CTest test <test>, which runs the tool as the host does, through the package's jwc-try
# (JwwGaibu::jwc-try): a fresh folder with the tool and HANDOVER as JWC_TEMP.TXT, the tool started
# there, its reply compared byte for byte with EXPECTED (jwc-try --expect). The test passes when
# the reply is the same and the tool ended with exit status 0; on a difference jwc-try prints the
# first one, line by line and field by field.
#
#   TOOL      a target of the project (built before the test runs) or the full name of a program
#   HANDOVER  the hand-over file the tool gets; relative names from the current source folder
#   EXPECTED  the reply the host would find afterwards; an empty file (0 bytes) means no reply:
#             the tool leaves JWC_TEMP.TXT as the host wrote it
#   CODEPAGE  files without a byte-order mark are in code page <n> (jwc-try --codepage), else 932
#   TIMEOUT   jwc-try ends the tool after <seconds> (jwc-try --timeout; its default 60)
#
# The target update-replies writes every test's actual reply into its EXPECTED file instead
# (jwc-try --update), and update-reply-<test> that of one test: build it, read the change with
# git diff, and keep it only when the new reply is right.
#
# In a Windows build (the kit's toolchain file mingw-w64.cmake), the kit's jwc-try.exe and the tool
# run under Wine, through CMAKE_CROSSCOMPILING_EMULATOR, which the toolchain file sets where Wine,
# Xvfb and the locale ja_JP.UTF-8 are there. Where they are not, the tests are added disabled and
# configuring says why.
include_guard(GLOBAL)

function(jwwgaibu_add_tool_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TOOL;HANDOVER;EXPECTED;CODEPAGE;TIMEOUT" "")
    set(where "jwwgaibu_add_tool_test(${arg_NAME})")
    foreach(keyword NAME TOOL HANDOVER EXPECTED)
        if(NOT arg_${keyword})
            message(FATAL_ERROR "${where}: ${keyword} is missing")
        endif()
    endforeach()
    if(arg_UNPARSED_ARGUMENTS OR arg_KEYWORDS_MISSING_VALUES)
        message(FATAL_ERROR
                "${where}: unknown arguments or keywords without a value: "
                "${arg_UNPARSED_ARGUMENTS}${arg_KEYWORDS_MISSING_VALUES}")
    endif()
    if(TARGET ${arg_TOOL})
        set(tool "$<TARGET_FILE:${arg_TOOL}>")
    else()
        get_filename_component(tool "${arg_TOOL}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    endif()
    get_filename_component(handover "${arg_HANDOVER}" ABSOLUTE)
    get_filename_component(expected "${arg_EXPECTED}" ABSOLUTE)
    if(NOT EXISTS "${handover}" OR IS_DIRECTORY "${handover}")
        message(FATAL_ERROR "${where}: the hand-over file ${handover} does not exist")
    endif()
    if(NOT EXISTS "${expected}")
        message(WARNING "${where}: the expected reply ${expected} does not exist yet: the test "
                        "fails until it does (build the target update-reply-${arg_NAME} to write "
                        "it from the tool's reply, then check it)")
    endif()
    set(options)
    if(DEFINED arg_CODEPAGE)
        list(APPEND options --codepage ${arg_CODEPAGE})
    endif()
    if(DEFINED arg_TIMEOUT)
        list(APPEND options --timeout ${arg_TIMEOUT})
    endif()

    # A Windows build runs the kit's jwc-try.exe, and with it the tool, under the emulator.
    set(runner)
    set(cannot_run "")
    if(CMAKE_CROSSCOMPILING)
        if(CMAKE_CROSSCOMPILING_EMULATOR)
            set(runner ${CMAKE_CROSSCOMPILING_EMULATOR})
        elseif(JWW_NO_EMULATOR)
            set(cannot_run "Wine cannot run it here: this machine lacks ${JWW_NO_EMULATOR}")
        else()
            set(cannot_run "CMAKE_CROSSCOMPILING_EMULATOR names no program to run it with")
        endif()
    endif()
    set(try ${runner} "$<TARGET_FILE:JwwGaibu::jwc-try>" "${tool}" "${handover}")

    add_test(NAME ${arg_NAME} COMMAND ${try} --expect "${expected}" ${options})
    if(cannot_run)
        set_tests_properties(${arg_NAME} PROPERTIES DISABLED TRUE)
        get_property(told GLOBAL PROPERTY JWWGAIBU_TOLD_DISABLED)
        if(NOT told)
            message(STATUS "JwwGaibu: the reply tests of this Windows build are disabled: "
                           "${cannot_run}")
            set_property(GLOBAL PROPERTY JWWGAIBU_TOLD_DISABLED TRUE)
        endif()
    endif()

    if(cannot_run)
        set(update COMMAND ${CMAKE_COMMAND} -E echo "update-reply-${arg_NAME}: ${cannot_run}"
                   COMMAND ${CMAKE_COMMAND} -E false)
    else()
        set(update COMMAND ${try} --expect "${expected}" --update ${options})
    endif()
    add_custom_target(update-reply-${arg_NAME} ${update}
                      COMMENT "The reply of ${arg_NAME} into ${expected}" VERBATIM)
    if(TARGET ${arg_TOOL})
        add_dependencies(update-reply-${arg_NAME} ${arg_TOOL})
    endif()
    if(NOT TARGET update-replies)
        add_custom_target(update-replies)
    endif()
    add_dependencies(update-replies update-reply-${arg_NAME})
endfunction()
