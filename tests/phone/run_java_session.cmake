# The desktop player plays the script headless, dumping its frames, host
# calls and store; then the Java session plays it through the library and
# compares. Both start from an empty data folder. With EMULATOR set (a cross
# build), every program of the target runs under it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(session --seed 1 --clock 1700000000 --lang en --frame 540x960 --country JP
            --timezone Asia/Tokyo --answer getAppVersion="1.0.0" --answer getOsVersionStr="Linux"
            --answer getDeviceName="Desktop")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          ${EMULATOR} ${PLAYER} --headless --script ${SCRIPT} ${session} --data-dir ${WORK}/desktop-data
          --dump-dir ${WORK}/desktop-dumps
  OUTPUT_VARIABLE said ERROR_FILE ${WORK}/desktop.stderr RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT said MATCHES "tarvex: ([0-9]+) frames")
  file(READ ${WORK}/desktop.stderr why)
  message(FATAL_ERROR "the desktop session failed (${status}): ${said}${why}")
endif()
set(frames ${CMAKE_MATCH_1})

set(emulator_option "")
if(EMULATOR)
  list(GET EMULATOR 0 emulator_program)
  set(emulator_option --emulator ${emulator_program})
endif()
set(env "")
if(PRELOAD)
  list(APPEND env LD_PRELOAD=${PRELOAD})
endif()
if(ASAN)
  list(APPEND env ASAN_OPTIONS=${ASAN})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${env}
          ${EMULATOR} ${JAVA} -Xcheck:jni -Djava.library.path=${LIBRARY_PATH} -Djava.awt.headless=true
          -cp ${JAR} com.velmorak.tarvex.ActivitySession
          --assets ${ASSETS} --data ${WORK}/phone-data --script ${SCRIPT} --frames ${frames}
          --frame 540x960 --desktop-dumps ${WORK}/desktop-dumps --store-json ${STORE_JSON}
          --out ${WORK}/phone-frames ${emulator_option}
  OUTPUT_VARIABLE said RESULT_VARIABLE status)
message("${said}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the Java session failed (${status})")
endif()
# -Xcheck:jni reports misuse of JNI on stdout and carries on.
if(said MATCHES "(WARNING|FATAL ERROR) in native method")
  message(FATAL_ERROR "the JVM's JNI check reported the library's use of JNI")
endif()
