# Cross build for 32-bit Windows with MinGW-w64, in one of two thread models:
# - posix (default) for the test builds: GoogleTest needs std::mutex, which the
#   win32-thread compilers lack;
# - win32 for the product: posix links winpthread, which imports GetTickCount64 and so
#   keeps the program from starting on Windows XP. The program itself has no threads.
if(NOT GRINLET_MINGW_THREADS)
  set(GRINLET_MINGW_THREADS posix)
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER   i686-w64-mingw32-gcc-${GRINLET_MINGW_THREADS})
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-${GRINLET_MINGW_THREADS})
set(CMAKE_RC_COMPILER  i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR wine)
endif()
