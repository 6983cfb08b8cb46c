# Runs the program as the host would: a scratch folder with the program and the bundled
# hand-over file, the program started, then every file it left shown.
#   cmake -DPROGRAM=<built program> -DEXAMPLE=<hand-over file> -DSCRATCH=<folder>
#         [-DEMULATOR=<command|argument|...>] -P RunDemo.cmake
# EMULATOR runs a program built for another system (Wine for the Windows program).
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
get_filename_component(program_name "${PROGRAM}" NAME)
file(COPY "${PROGRAM}" DESTINATION "${SCRATCH}")
configure_file("${EXAMPLE}" "${SCRATCH}/JWC_TEMP.TXT" COPYONLY)

function(show_file path)
    get_filename_component(name "${path}" NAME)
    file(READ "${path}" head LIMIT 3 HEX)
    set(note "")
    if(head STREQUAL "efbbbf")
        set(note " (UTF-8 with byte-order mark)")
    endif()
    file(STRINGS "${path}" lines ENCODING UTF-8)
    message("---- ${name}${note}")
    foreach(line IN LISTS lines)
        message("  ${line}")
    endforeach()
endfunction()

message("Folder: ${SCRATCH}")
message("== Before: the hand-over file the host wrote")
show_file("${SCRATCH}/JWC_TEMP.TXT")

string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} "${SCRATCH}/${program_name}" WORKING_DIRECTORY "${SCRATCH}/.."
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the program ended with ${rc}")
endif()

message("== After: the files the program left beside itself")
file(GLOB left RELATIVE "${SCRATCH}" "${SCRATCH}/*")
list(SORT left)
foreach(name IN LISTS left)
    if(NOT name STREQUAL program_name)
        show_file("${SCRATCH}/${name}")
    endif()
endforeach()
