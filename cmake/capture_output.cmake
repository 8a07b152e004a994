# cmake -DPROGRAM=... -DARGUMENTS=a;b -DOUTPUT=file -P capture_output.cmake
# Writes what the program prints to OUTPUT; a failed run leaves no file.
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${PROGRAM} ${ARGUMENTS} OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${PROGRAM} ${ARGUMENTS}: ${status}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
