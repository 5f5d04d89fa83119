# Windows i686 (32-bit) with Debian's mingw-w64 cross compilers.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# ctest runs each test executable with Wine's 32-bit loader under QEMU's user-mode emulator;
# emulated code runs slower, so scripts/test.sh runs a chosen set (label run32).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-exec32.sh)
