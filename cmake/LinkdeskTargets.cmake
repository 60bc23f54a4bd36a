# Helpers that turn folders into targets, so that adding a source, test,
# benchmark or fuzz file needs no edit of a CMakeLists.txt.

# Sources of a folder and its sub-folders (not tests or data).
function(linkdesk_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${dir}/*.cpp ${dir}/*.c ${dir}/*.h ${dir}/*.hpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Lets ccache reuse objects built on a precompiled header.
function(linkdesk_pch_cacheable target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# Compile options every test program shares, and with them the precompiled
# header they reuse.
function(linkdesk_test_compile_options target)
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    # The programs under test keep their full optimisation; the tests' own
    # code is not optimised, which a failure's backtrace does not need, and
    # compiles a good deal faster.
    target_compile_options(${target} PRIVATE -O0)
  endif()
  linkdesk_pch_cacheable(${target})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 misreads libstdc++'s own string concatenation once inlined into
    # long test bodies (bounds "past" a string it has just grown); the tests
    # run under AddressSanitizer, which checks those copies for real.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
  endif()
endfunction()

# GoogleTest's headers dominate the compile time of a test file. They are
# precompiled once per build (once more for the programs built with Qt's
# flags) by a small program of their own, and every test program reuses that.
# linkdesk_test_pch(<out var> <name> [libraries whose flags it takes])
function(linkdesk_test_pch out name)
  if(NOT TARGET ${name})
    set(main ${PROJECT_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
    add_executable(${name} EXCLUDE_FROM_ALL ${main})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${ARGN})
    linkdesk_test_compile_options(${name})
    target_precompile_headers(${name} PRIVATE
      <gtest/gtest.h> <gmock/gmock.h> <cstdint> <functional> <memory> <string> <vector>)
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# One GoogleTest binary per folder of tests: linkdesk_add_test_folder(
#   NAME test_numbers DIR <folder> LIBS tamsk ...).
function(linkdesk_add_test_folder)
  cmake_parse_arguments(T "" "NAME;DIR" "LIBS;EXTRA" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(LINKDESK_TSAN)
    # The ThreadSanitizer build runs only the tests of threaded code.
    list(FILTER srcs INCLUDE REGEX "_threads_test\\.cpp$")
    set(T_NAME ${T_NAME}_threads)
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${T_NAME} ${srcs} ${T_EXTRA})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} linkdesk_test_support
                        GTest::gtest GTest::gmock GTest::gtest_main)
  linkdesk_test_compile_options(${T_NAME})
  # Qt's targets ask for -fPIC, the others build position-independent
  # executables: the compilers take a precompiled header only under the
  # setting it was made with.
  get_target_property(libs ${T_NAME} LINK_LIBRARIES)
  if(libs MATCHES "Qt6::")
    linkdesk_test_pch(pch linkdesk_test_pch_qt Qt6::Core)
  else()
    linkdesk_test_pch(pch linkdesk_test_pch)
  endif()
  target_precompile_headers(${T_NAME} REUSE_FROM ${pch})
  target_compile_definitions(${T_NAME} PRIVATE
    LINKDESK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LINKDESK_TEST_OUTPUT_DIR="${PROJECT_BINARY_DIR}/test-output")
  # Only the folder's own files read their data folder; the definition stays
  # out of the shared precompiled header, where it would differ.
  if(LINKDESK_TEST_UNITY)
    # A test file's compile goes mostly to the test framework's templates:
    # a few files are compiled as one, which pays for them once. The data
    # folder comes before each, after the precompiled header.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # A fixture of a file's unnamed namespace is one of that file alone,
      # even when the file is compiled within another.
      target_compile_options(${T_NAME} PRIVATE -Wno-subobject-linkage)
    endif()
    set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${LINKDESK_TEST_UNITY_BATCH}
      UNITY_BUILD_CODE_BEFORE_INCLUDE "#define LINKDESK_TEST_DATA_DIR \"${T_DIR}/data\"")
  else()
    set_property(SOURCE ${srcs} APPEND PROPERTY COMPILE_DEFINITIONS
                 LINKDESK_TEST_DATA_DIR="${T_DIR}/data")
  endif()
  if(LINKDESK_TEST_SHARDS GREATER 0)
    # A few processes per binary, each running its share of the cases: most
    # of a one-process-per-case run goes to starting the binary and to the
    # leak check at its exit. A failing shard names its failing cases.
    math(EXPR last "${LINKDESK_TEST_SHARDS} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${T_NAME}.shard${index} COMMAND ${T_NAME})
      set_tests_properties(${T_NAME}.shard${index} PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;GTEST_BRIEF=1;GTEST_TOTAL_SHARDS=${LINKDESK_TEST_SHARDS};GTEST_SHARD_INDEX=${index}")
    endforeach()
  else()
    gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# With LINKDESK_UNITY, a target's files are compiled a few as one, which
# parses the headers they share once. They are files of one folder, in name
# order, so that a file added or removed changes only the compiles of its own
# folder. linkdesk_unity_by_folder(<target> <compiled sources>...)
function(linkdesk_unity_by_folder target)
  if(NOT LINKDESK_UNITY)
    return()
  endif()
  set(compiled ${ARGN})
  list(SORT compiled)
  set(folder "")
  foreach(src IN LISTS compiled)
    get_filename_component(dir ${src} DIRECTORY)
    if(NOT dir STREQUAL folder)
      set(folder ${dir})
      set(index 0)
    endif()
    math(EXPR chunk "${index} / ${LINKDESK_UNITY_BATCH}")
    math(EXPR index "${index} + 1")
    file(RELATIVE_PATH group ${PROJECT_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${group}_${chunk}" group)
    set_property(SOURCE ${src} PROPERTY UNITY_GROUP ${group})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# A library from folders (static unless TYPE says otherwise); an interface
# library while they are empty. PCH names the headers most of its files
# include: parsing the standard library's (and Qt's) headers again for each
# file is most of what clang spends on an unoptimised file, so they are
# parsed once. (GCC takes longer to load its precompiled headers than to
# parse these, and goes on without them.) A file compiled with options of
# its own is kept off them (SKIP_PRECOMPILE_HEADERS).
# linkdesk_add_library(NAME tamsk DIRS <folders> PUBLIC_LIBS ... PRIVATE_LIBS ...
#                      PCH <header> ...)
function(linkdesk_add_library)
  cmake_parse_arguments(L "QT" "NAME;TYPE" "DIRS;EXCLUDE;PUBLIC_LIBS;PRIVATE_LIBS;PCH" ${ARGN})
  if(NOT L_TYPE)
    set(L_TYPE STATIC)
  endif()
  linkdesk_glob_sources(srcs ${L_DIRS})
  foreach(ex IN LISTS L_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  set(compiled ${srcs})
  list(FILTER compiled INCLUDE REGEX "\\.(c|cpp)$")
  if(compiled)
    add_library(${L_NAME} ${L_TYPE} ${srcs})
    target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${L_NAME} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
    if(L_QT)
      set_target_properties(${L_NAME} PROPERTIES AUTOMOC ON AUTORCC ON AUTOUIC ON)
    endif()
    linkdesk_unity_by_folder(${L_NAME} ${compiled})
    if(L_PCH AND LINKDESK_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_precompile_headers(${L_NAME} PRIVATE ${L_PCH})
      linkdesk_pch_cacheable(${L_NAME})
    endif()
  else()
    add_library(${L_NAME} INTERFACE)
    target_include_directories(${L_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${L_NAME} INTERFACE ${L_PUBLIC_LIBS})
  endif()
endfunction()
