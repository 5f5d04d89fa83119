# Windows i686 (32-bit) with Debian's mingw-w64 cross compilers.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# No emulator: 32-bit Windows programs cannot run on the build machines (their kernel
# executes no 32-bit code, so wine's 32-bit loader fails). This tree is built, not tested.
