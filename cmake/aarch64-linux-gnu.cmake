# Cross build for 64-bit ARM Linux with Debian's cross compiler and the
# multiarch :arm64 libraries (scripts/setup-arm64.sh installs both). Programs
# built here run under qemu's user-mode emulator: ctest and test discovery
# prefix it; children a test starts run through binfmt_misc.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TARVEX_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${TARVEX_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TARVEX_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${TARVEX_TRIPLE})

# The cross compiler's own folder first, then the host root, where the
# multiarch packages put their libraries under lib/aarch64-linux-gnu and share
# their headers and CMake package files with the amd64 ones.
set(CMAKE_FIND_ROOT_PATH /usr/${TARVEX_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(PKG_CONFIG_EXECUTABLE ${TARVEX_TRIPLE}-pkg-config CACHE FILEPATH "pkg-config for the target")

# Plain qemu-aarch64 finds the multiarch loader by itself. Giving it the
# cross compiler's folder as its root (-L, QEMU_LD_PREFIX) pairs that folder's
# loader with the multiarch libc and hangs in pthread_create.
find_program(TARVEX_QEMU qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVEX_QEMU} CACHE FILEPATH "Runs the target's programs here")

# The target's JVM, for the JNI tests: javac and jar stay the host's (class
# files are the same everywhere), but libjvm and the java launcher must be
# arm64 ones. FindJNI would otherwise take the host JDK's libjvm.
set(TARVEX_TARGET_JAVA_HOME /usr/lib/jvm/java-17-openjdk-arm64
    CACHE PATH "The JVM that runs on the target")
set(JAVA_JVM_LIBRARY ${TARVEX_TARGET_JAVA_HOME}/lib/server/libjvm.so
    CACHE FILEPATH "The target's libjvm")
set(TARVEX_JAVA_LAUNCHER ${TARVEX_TARGET_JAVA_HOME}/bin/java
    CACHE FILEPATH "The java launcher that runs on the target")
