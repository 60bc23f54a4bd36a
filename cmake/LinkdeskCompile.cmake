# Warnings and sanitizer flags shared by every target of the tree.

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# lld links the large sanitizer and fuzzer binaries several times faster than
# the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld LINKDESK_HAVE_LLD)
if(LINKDESK_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Debug information is stored compressed, in objects and in what is linked
# from them: some eighty programs link the firmware, and its debug
# information would otherwise fill gigabytes. Debuggers, perf and the
# sanitizers' symbolizer read it as it is.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-gz=zlib LINKDESK_HAVE_GZ)
check_linker_flag(CXX -gz=zlib LINKDESK_HAVE_LINK_GZ)
if(LINKDESK_HAVE_GZ AND LINKDESK_HAVE_LINK_GZ)
  add_compile_options(-gz=zlib)
  add_link_options(-gz=zlib)
endif()

# The build users run keeps line tables and function names: backtraces and
# profiles still name file and line. The locations of variables, which no
# one reads from an optimised program, would cost a fifth of its compile.
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)

# Sanitizer and fuzzing builds keep only line tables: reports still name
# file and line, and the eighty-odd binaries that each link the firmware stay
# a fraction of their full-debug size on disk.
if(LINKDESK_SANITIZE OR LINKDESK_TSAN OR LINKDESK_FUZZ)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-gline-tables-only)
  else()
    add_compile_options(-g1)
  endif()
endif()

if(LINKDESK_SANITIZE)
  set(LINKDESK_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                         -fno-omit-frame-pointer)
  add_compile_options(${LINKDESK_SAN_FLAGS})
  add_link_options(${LINKDESK_SAN_FLAGS})
endif()

if(LINKDESK_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(LINKDESK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LINKDESK_FUZZ needs clang (libFuzzer)")
  endif()
  # Libraries carry coverage instrumentation, which guides the fuzzer; fuzz
  # targets add the driver. Replaying the seed corpora needs no guidance:
  # the test run's build leaves the instrumentation out and compiles faster.
  if(LINKDESK_FUZZ_COVERAGE)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()
