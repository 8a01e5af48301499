# The JDK: JNI headers for the bridge, libjvm and javac for the JVM test.
# Without JAVA_HOME, the JDK is the one whose javac is found (this machine
# kind has no default-java link, and FindJNI needs a home to search).
find_package(Java 17 COMPONENTS Development)
if(Java_FOUND AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  file(REAL_PATH "${Java_JAVAC_EXECUTABLE}" _tarvex_javac)
  cmake_path(GET _tarvex_javac PARENT_PATH _tarvex_jdk_bin)
  cmake_path(GET _tarvex_jdk_bin PARENT_PATH JAVA_HOME)
endif()
find_package(JNI COMPONENTS JVM)
# The java launcher of the processor the tests run on: the host's, unless a
# cross toolchain names the target's (its libjvm then comes as JAVA_JVM_LIBRARY).
if(NOT TARVEX_JAVA_LAUNCHER AND Java_JAVA_EXECUTABLE)
  set(TARVEX_JAVA_LAUNCHER ${Java_JAVA_EXECUTABLE} CACHE FILEPATH "The java launcher that runs on the target")
endif()
