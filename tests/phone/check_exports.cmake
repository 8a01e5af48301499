# The library's exported names (the defined symbols of its dynamic symbol
# table) against JNI_OnLoad and one JNI name per native the host class
# declares. Run as: cmake -DNM=... -DLIBRARY=... -DHOST_SOURCE=... -P this
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE table ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}: ${error}")
endif()
set(exported "")
string(REGEX MATCHALL "[^\n]+" lines "${table}")
foreach(line IN LISTS lines)
  string(REGEX MATCH "[^ ]+$" name "${line}")
  list(APPEND exported "${name}")
endforeach()

# Names without underscores mangle to themselves; the class path's '/' is '_'.
set(expected JNI_OnLoad)
file(STRINGS ${HOST_SOURCE} declarations REGEX "static native [A-Za-z]+ [A-Za-z0-9_]+\\(")
foreach(line IN LISTS declarations)
  string(REGEX REPLACE ".*static native [A-Za-z]+ ([A-Za-z0-9_]+)\\(.*" "\\1" method "${line}")
  if(method MATCHES "_")
    message(FATAL_ERROR "${method}: a native with '_' in its name mangles to _1; not expected here")
  endif()
  list(APPEND expected "Java_com_velmorak_tarvex_HostActivity_${method}")
endforeach()

list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
  set(extra ${exported})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${exported})
  list(JOIN extra "\n  " extra)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "exports differ from the host's natives\nexported, not declared:\n  ${extra}\n"
                      "declared, not exported:\n  ${missing}")
endif()
list(LENGTH expected count)
message(STATUS "${count} exports, each one the host's")
