# Every outside library the tree uses, found once. All come from Debian
# packages installed by scripts/setup.sh.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(GMP REQUIRED IMPORTED_TARGET gmp)
pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET hidapi-hidraw)
pkg_check_modules(UDEV REQUIRED IMPORTED_TARGET libudev)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)

# LodePNG ships a header and a shared library, no package file.
find_path(LODEPNG_INCLUDE_DIR lodepng.h REQUIRED)
find_library(LODEPNG_LIBRARY lodepng REQUIRED)
add_library(lodepng::lodepng UNKNOWN IMPORTED)
set_target_properties(lodepng::lodepng PROPERTIES
  IMPORTED_LOCATION ${LODEPNG_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${LODEPNG_INCLUDE_DIR})

# giac: only the CAS binding includes its headers (they compile slowly).
find_path(GIAC_INCLUDE_DIR giac/giac.h REQUIRED)
find_library(GIAC_LIBRARY giac REQUIRED)
add_library(giac::giac UNKNOWN IMPORTED)
set_target_properties(giac::giac PROPERTIES
  IMPORTED_LOCATION ${GIAC_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${GIAC_INCLUDE_DIR}
  INTERFACE_LINK_LIBRARIES PkgConfig::GMP)

if(LINKDESK_DESKTOP)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network Xml Core5Compat Test)
  find_package(QuaZip-Qt6 REQUIRED)
endif()

if(LINKDESK_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(LINKDESK_BENCH)
  find_package(benchmark REQUIRED)
endif()
