# What the tests of the release zips share: failures collected and reported at the end, Windows
# programs run under the emulator, a zip unpacked, the checks of a Windows executable.
# The including script sets EMULATOR (a command|argument|... list) and OBJDUMP.

set(failures "")
macro(fail message)
    string(APPEND failures "\n- ${message}")
endmacro()

string(REPLACE "|" ";" emulator "${EMULATOR}")

# Runs a Windows program under the emulator; `out` gets what it printed. A run that fails counts
# as a failure, and the checks go on.
function(run_windows out)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY" "COMMAND")
    execute_process(COMMAND ${emulator} ${arg_COMMAND} WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors)
    if(NOT rc EQUAL 0)
        fail("failed (${rc}): ${arg_COMMAND}\n${text}${errors}")
        set(failures "${failures}" PARENT_SCOPE)
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(expect_output what got want)
    if(NOT got STREQUAL want)
        fail("${what}: got\n${got}  want\n${want}")
        set(failures "${failures}" PARENT_SCOPE)
    endif()
endfunction()

# The zip `zip` must be there and be called `want`; `top` gets that name without ".zip", the
# folder it unpacks into.
function(check_zip_name zip want top)
    if(NOT EXISTS "${zip}")
        message(FATAL_ERROR "${zip} is missing: CPack makes it (cmake --workflow --preset release)")
    endif()
    get_filename_component(name "${zip}" NAME)
    if(NOT name STREQUAL want)
        fail("the zip is called ${name}, not ${want}")
        set(failures "${failures}" PARENT_SCOPE)
    endif()
    string(REGEX REPLACE "\\.zip$" "" folder "${name}")
    set(${top} "${folder}" PARENT_SCOPE)
endfunction()

# The text of `file`, without its CRs, which CMake's expressions do not match, into `out`.
function(read_without_cr file out)
    file(READ "${file}" text)
    string(REPLACE "\r" "" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Unpacks a fresh copy of the zip `zip` into `folder`; `files` gets its listing.
function(unpack zip folder files)
    file(MAKE_DIRECTORY "${folder}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${zip}" WORKING_DIRECTORY "${folder}"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot unpack ${zip}")
    endif()
    file(GLOB_RECURSE listing LIST_DIRECTORIES false RELATIVE "${folder}" "${folder}/*")
    list(SORT listing)
    set(${files} "${listing}" PARENT_SCOPE)
endfunction()

# The executable `program` is a PE32+ program for x86-64 of the given subsystem ("Windows GUI"
# or "Windows CUI"), importing only DLLs that every Windows has, and stripped.
function(check_executable program subsystem)
    get_filename_component(name "${program}" NAME)
    execute_process(COMMAND "${OBJDUMP}" -p "${program}" OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} cannot read ${program}")
    endif()
    if(NOT headers MATCHES "file format pei-x86-64")
        fail("${name} is not a PE file for x86-64")
    endif()
    if(NOT headers MATCHES "\nMagic[ \t]+020b[ \t]+\\(PE32\\+\\)")
        fail("${name} is not PE32+")
    endif()
    if(NOT headers MATCHES "\nSubsystem[ \t]+[0-9a-f]+[ \t]+\\(${subsystem}\\)")
        fail("${name} is not a ${subsystem} program")
    endif()
    # DLLs that every Windows has in its system folder.
    set(windows_dlls kernel32.dll user32.dll gdi32.dll msvcrt.dll advapi32.dll shell32.dll)
    string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
    if(NOT imports)
        fail("${name} lists no imported DLL")
    endif()
    foreach(line IN LISTS imports)
        string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
        string(STRIP "${dll}" dll)
        string(TOLOWER "${dll}" dll_lower)
        message("  ${name} imports ${dll}")
        if(NOT dll_lower IN_LIST windows_dlls)
            fail("${name} needs ${dll}, which is not Windows' own")
        endif()
    endforeach()
    execute_process(COMMAND "${OBJDUMP}" -h -t "${program}" OUTPUT_VARIABLE sections)
    if(sections MATCHES "\\.debug_" OR NOT sections MATCHES "no symbols")
        fail("${name} is not stripped")
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The text file is as Notepad reads it: UTF-8, with a byte-order mark where `mark` is "with"
# ("without" for a file of ASCII alone), CR LF, the last line ended.
function(check_text file mark)
    get_filename_component(name "${file}" NAME)
    run_windows(text COMMAND "${PROBE}" text "${file}" WORKING_DIRECTORY "${WORK_DIR}")
    if(NOT text MATCHES "^Encoding: UTF-8 ${mark} byte-order mark
Line ends: [1-9][0-9]* CR LF, 0 LF alone, 0 CR alone
Last line: ended
$")
        fail("${name}:\n${text}")
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()
