// Test helper: an error code as its number and its name, "55
// (ErrInvalidObject)", for expectations and failure messages. GoogleTest
// prints every TErrorCode it compares this way once this header is included.
#pragma once

#include "Tamsk/toolboxes/error_codes.h"

#include <ostream>
#include <string>

std::string ErrorText(int code);
void PrintTo(TErrorCode code, std::ostream *os);
