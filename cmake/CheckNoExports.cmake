# Fails when the shared library LIB defines a dynamic symbol (demangled) that
# matches one of the regular expressions FORBIDDEN.
execute_process(COMMAND ${NM} -D --defined-only -C ${LIB} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR out STREQUAL "")
  message(FATAL_ERROR "nm found no exports in ${LIB}")
endif()
string(REPLACE "\n" ";" rows "${out}")
foreach(row IN LISTS rows)
  foreach(pattern IN LISTS FORBIDDEN)
    if(row MATCHES "${pattern}")
      message(FATAL_ERROR "${LIB} exports a test tool: ${row}")
    endif()
  endforeach()
endforeach()
