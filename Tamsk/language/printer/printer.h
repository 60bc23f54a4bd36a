// The printer of objects as text: any calculator object becomes UTF-16 text
// in the calculator language (numbers in the given number format, strings
// quoted, lists and matrices as literals, expression trees with the
// parentheses their meaning needs, statements and user functions with their
// keywords). ParseText reads the text of parsed trees back to the same tree.
#pragma once

#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/language/printer/text_sink.h"

#include <cstdint>

class CVexaPrintData;

// Appends the text of obj; false when the sink cannot take it (the text
// written so far stays). A null object writes nothing and succeeds.
bool ObjectToText(const TVexaObj *obj, TTextSink *sink);

// Bit 0 of the flags: CAS values without their CAS("...") wrapper.
inline constexpr unsigned PrintCasBareFlag = 0x1;
// A new 0-ended text (malloc; the caller frees it), empty when no buffer
// could be made. Without print settings the current ones are used.
char16_t *ObjectToNewText(const TVexaObj *obj, CVexaPrintData *printSettings, unsigned flags);
// The same, but all or nothing: error 38 and no text when the text would pass
// the largest object the system holds, the tree is nested too deeply to
// print, or memory runs out.
TErrorCode ObjectToNewTextChecked(const TVexaObj *obj, CVexaPrintData *printSettings, unsigned flags,
                                  char16_t **text);
// Standard format with 11 digits, no digit grouping, unlimited width,
// whatever the Home number format.
char16_t *ObjectToNewTextStd(const TVexaObj *obj);

// The Home setting that shows complex numbers as (re,im) pairs; the system
// layer installs its source, off until then.
void SetComplexPairSource(bool (*source)());
