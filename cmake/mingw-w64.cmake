# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 toolchain. The
# posix-thread compilers are named explicitly: the win32 thread model has no
# std::mutex or std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and tools run the executables under wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# Every executable is linked statically, so it needs no MinGW runtime DLLs
# beside it. GCC 12 in C++23 mode emits std::type_info::operator== inline
# while the static libstdc++ still carries its out-of-line copy; the two are
# the same comparison, so the linker may keep either. (Our own duplicate
# symbols would still fail the native build, which links the same sources.)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--allow-multiple-definition")
