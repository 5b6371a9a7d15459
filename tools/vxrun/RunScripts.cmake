# Runs every tests/*.vxs script through vxrun and checks what it prints on
# standard output against the .out file of the same name, and its exit
# status against the script's "# expect-status: N" line (0 without one).  A
# run that ends with a status other than 0 must say why on standard error.
# Each script runs twice: named on the command line and fed on standard
# input ("-").  Scripts run in the work folder, where the files of tests/data
# are copied first; each "# expect-same: A B" line of a script asks that the
# files A and B it leaves there are identical.
file(GLOB scripts "${SCRIPTS}/*.vxs")
if(NOT scripts)
  message(FATAL_ERROR "no scripts in ${SCRIPTS}")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(IS_DIRECTORY "${SCRIPTS}/data")
  file(COPY "${SCRIPTS}/data/" DESTINATION "${WORK}")
endif()
set(failed 0)
foreach(script IN LISTS scripts)
  get_filename_component(stem "${script}" NAME_WE)
  set(expected_status 0)
  file(STRINGS "${script}" status_line REGEX "^# expect-status: [0-9]+")
  if(status_line)
    string(REGEX REPLACE "^# expect-status: ([0-9]+).*" "\\1" expected_status "${status_line}")
  endif()
  file(STRINGS "${script}" same_lines REGEX "^# expect-same: [^ ]+ [^ ]+")
  file(READ "${SCRIPTS}/${stem}.out" expected_out)
  foreach(mode file stdin)
    if(mode STREQUAL "file")
      execute_process(COMMAND "${VXRUN}" "${script}"
        WORKING_DIRECTORY "${WORK}"
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
    else()
      execute_process(COMMAND "${VXRUN}" -
        INPUT_FILE "${script}"
        WORKING_DIRECTORY "${WORK}"
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
    endif()
    foreach(same IN LISTS same_lines)
      string(REGEX REPLACE "^# expect-same: ([^ ]+) ([^ ]+).*" "\\1;\\2" pair "${same}")
      list(GET pair 0 first)
      list(GET pair 1 second)
      if(NOT EXISTS "${WORK}/${first}" OR NOT EXISTS "${WORK}/${second}")
        message(SEND_ERROR "${stem} (${mode}): ${first} or ${second} was not written")
        set(failed 1)
        continue()
      endif()
      execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${first}" "${WORK}/${second}"
        RESULT_VARIABLE differ)
      if(differ)
        message(SEND_ERROR "${stem} (${mode}): ${first} and ${second} differ")
        set(failed 1)
      endif()
    endforeach()
    if(NOT status STREQUAL expected_status)
      message(SEND_ERROR "${stem} (${mode}): exit status ${status}, expected ${expected_status}\n${err}")
      set(failed 1)
    elseif(NOT out STREQUAL expected_out)
      message(SEND_ERROR "${stem} (${mode}): output differs\n--- got\n${out}--- expected\n${expected_out}")
      set(failed 1)
    elseif(NOT expected_status STREQUAL "0" AND err STREQUAL "")
      message(SEND_ERROR "${stem} (${mode}): failed without a message on standard error")
      set(failed 1)
    endif()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "vxrun scripts failed")
endif()
