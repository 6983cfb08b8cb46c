# Runs the program as the host would, with jwc-try: a scratch folder with the program and the
# bundled hand-over file, the program started, its reply and the files it left reported, and the
# picture of the hand-over file with the reply drawn over it written.
#   cmake -DPROGRAM=<built program> -DTRY=<jwc-try> -DEXAMPLE=<hand-over file>
#         -DSCRATCH=<folder> [-DEMULATOR=<command|argument|...>] -P RunDemo.cmake
# EMULATOR runs a program built for another system (Wine for the Windows programs).
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(picture "${SCRATCH}/demo.svg")

message("== Before: the hand-over file the host writes, ${EXAMPLE}")
file(READ "${EXAMPLE}" head LIMIT 3 HEX)
if(head STREQUAL "efbbbf")
    message("   (UTF-8 with byte-order mark)")
endif()
file(STRINGS "${EXAMPLE}" lines ENCODING UTF-8)
foreach(line IN LISTS lines)
    message("  ${line}")
endforeach()

message("== The run: jwc-try copies the program into a fresh folder, puts the file beside it as")
message("   JWC_TEMP.TXT, starts it, and reports what it did")
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} "${TRY}" "${PROGRAM}" "${EXAMPLE}" --in "${SCRATCH}"
                        --keep -o "${picture}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE errors)
string(REPLACE "\r" "" report "${report}")
message("${report}${errors}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the program ended with ${rc}")
endif()
if(NOT EXISTS "${picture}")
    message(FATAL_ERROR "no picture was written")
endif()

message("== The picture of the hand-over file with the reply drawn over it:")
message("   ${picture}")
