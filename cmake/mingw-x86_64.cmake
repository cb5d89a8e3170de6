# Cross-builds the Windows programs with mingw-w64 (x86_64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GD_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GD_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GD_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${GD_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${GD_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The posix flavour of the compilers has std::thread and std::mutex (GoogleTest needs them).
# One .exe that needs only the system's DLLs: the compiler's runtime and winpthread go in
# statically.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
