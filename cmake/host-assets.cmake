# cmake -DSOURCE_DIR=... -DHOST_BUILD_DIR=... -DJOBS=N -P host-assets.cmake
# Builds the packaged files in a native build folder, configuring it (Release,
# the host's own compilers) when it has no cache yet. Runs from inside another
# build, so that build's make flags are dropped: the inner build gets its own
# job count.
foreach(var SOURCE_DIR HOST_BUILD_DIR JOBS)
  if(NOT ${var})
    message(FATAL_ERROR "host-assets.cmake: ${var} is not set")
  endif()
endforeach()
set(clean_env ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
              --unset=CC --unset=CXX)
if(NOT EXISTS ${HOST_BUILD_DIR}/CMakeCache.txt)
  message(STATUS "Configuring ${HOST_BUILD_DIR} for the packaged files")
  execute_process(COMMAND ${clean_env} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${HOST_BUILD_DIR}
                          -DCMAKE_BUILD_TYPE=Release
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(COMMAND ${clean_env} ${CMAKE_COMMAND} --build ${HOST_BUILD_DIR}
                        --target tarvex_assets --parallel ${JOBS}
                COMMAND_ERROR_IS_FATAL ANY)
