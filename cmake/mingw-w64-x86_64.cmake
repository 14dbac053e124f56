# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the -posix
# compilers, whose C++ runtime has std::thread and friends).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOLMARK_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOLMARK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOLMARK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TOLMARK_MINGW}-windres)
set(CMAKE_AR ${TOLMARK_MINGW}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${TOLMARK_MINGW}-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP ${TOLMARK_MINGW}-strip CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${TOLMARK_MINGW}-objdump CACHE FILEPATH "")

# Libraries and headers come from the mingw tree and from the prefixes given
# in CMAKE_PREFIX_PATH (the SDL2 built for this target), never from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TOLMARK_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The prefixes themselves count as roots, so that find_package finds them.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})

# pkg-config must not answer with the host's .pc files (/usr/include/SDL2).
set(ENV{PKG_CONFIG_LIBDIR} "/usr/${TOLMARK_MINGW}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
