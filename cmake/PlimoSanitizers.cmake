# Sanitizer and fuzzing builds.
#
# PLIMO_SANITIZE: every target built and linked with AddressSanitizer and UndefinedBehaviorSanitizer;
#   an undefined-behaviour report stops the program like a memory error does.
# PLIMO_FUZZ: clang only; adds libFuzzer coverage to every target (so the same build also runs the
#   tests) and builds the fuzz targets of fuzz/. Implies PLIMO_SANITIZE.

option(PLIMO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(PLIMO_FUZZ "Build the libFuzzer targets (clang); implies PLIMO_SANITIZE" OFF)

if(PLIMO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PLIMO_FUZZ needs clang (e.g. -DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  set(PLIMO_SANITIZE ON CACHE BOOL "" FORCE)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(PLIMO_SANITIZE)
  set(_plimo_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${_plimo_san})
  add_link_options(${_plimo_san})
endif()
