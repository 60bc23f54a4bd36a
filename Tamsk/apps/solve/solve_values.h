// The values of the Solve app's variables as the Numeric view reads and
// stores them: a name evaluated, a value stored by evaluating name := value,
// and the decimal mark held at "." while texts are built for the CAS.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>
#include <string>

class TObjRef;

namespace solveapp {

// The real value of a name; false when it has none (no value, not a real,
// an error).
bool NameValue(const std::u16string &name, TBcdReal *value);
// Stores a value object into the name (name := value, evaluated without
// user interaction and within the system's time limit): 0, or the error's
// code.
int StoreValue(const std::u16string &name, TVexaObj *value);
int StoreReal(const std::u16string &name, const TBcdReal &value);
// The real that a number's text evaluates to, as a new object held by out;
// false when the text is no number.
bool ReadNumber(const std::u16string &text, TObjRef &out);
// The value of a name when it is a real; else 0 is stored first and 0 given.
TBcdReal ValueOrZero(const std::u16string &name);

// While it lives the calculator's number-separator setting is the one that
// prints "." as decimal mark and "," between items; the setting it replaced
// is put back however the scope is left.
class TDotMarkScope {
public:
    TDotMarkScope();
    ~TDotMarkScope();
    TDotMarkScope(const TDotMarkScope &) = delete;
    TDotMarkScope &operator=(const TDotMarkScope &) = delete;

private:
    std::uint32_t m_saved = 0;
};

} // namespace solveapp
