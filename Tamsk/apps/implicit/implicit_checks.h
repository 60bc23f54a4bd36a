// Whether an object may become a relation of the app: the interval
// compiler must be able to take it. When it cannot, the message that names
// the offending term (at most 99 characters) is shown in a message box.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

namespace implicitapp {

inline constexpr int CheckMessageRoom = 99;

// The UI string that reports an offending term: 2278-2285, or 523 for a
// name V followed by one digit.
std::uint32_t OffendingTermMessage(const TVexaObj *term);
// The message of an offending term: the template's text before its ◇, the
// inserted text (the operation's name for 2279, the term's text for
// 2281), then the rest of the template; out holds CheckMessageRoom + 1
// units. Answers the message id.
std::uint32_t FormatCheckMessage(const TVexaObj *term, char16_t *out);
// 0 when the relation can be compiled; else the message id, with the text
// in out when out is not null.
std::uint32_t CheckRelation(const TVexaObj *relation, char16_t *out);
// CheckRelation, showing the message in a message box; true when accepted.
bool AcceptRelation(const TVexaObj *relation);

} // namespace implicitapp
