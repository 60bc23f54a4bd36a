// The binding's archive of one CAS value (see giac_archive.cpp).
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

#include <cstdint>
#include <string>

namespace casbind {

// The archive of value; false when it would pass the object size limit, or
// when a part written as text nests too deeply to print (CasPrintValue).
bool WriteCasArchive(const giac::gen &value, std::string *out, const giac::context *ctx);
// The value of an archive written by WriteCasArchive; false for any other
// bytes.
bool ReadCasArchive(const std::uint8_t *data, std::size_t size, giac::gen *out, const giac::context *ctx);

} // namespace casbind
