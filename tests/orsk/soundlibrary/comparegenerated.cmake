# Runs the name-table generator and fails when its output differs from the checked-in file.
execute_process(COMMAND ${PYTHON} ${SOURCE}/tools/gen_sound_names.py ${OUTPUT} RESULT_VARIABLE generated)
if(NOT generated EQUAL 0)
  message(FATAL_ERROR "tools/gen_sound_names.py failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT}
                        ${SOURCE}/orsk/soundlibrary/builtinsoundnames.cpp RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "orsk/soundlibrary/builtinsoundnames.cpp is not what tools/gen_sound_names.py writes")
endif()
