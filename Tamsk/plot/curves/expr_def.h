// TExprDef is an app definition slot, such as one row of a Symbolic view:
// the text the user typed (or a display text printed from the object) and
// its parsed object. Only a real, an integer or an expression (object types
// 0, 1, 8) is ever stored; anything else is refused and the slot stays as
// it was. The slot owns its text (std::malloc) and one reference to its
// object. Failures are static error objects, never raised.
#pragma once

#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

class TObjRef;

class TExprDef {
public:
    TExprDef() = default;
    ~TExprDef() { Clear(); }
    TExprDef(const TExprDef &) = delete;
    TExprDef &operator=(const TExprDef &) = delete;

    // Frees the text and drops the object.
    void Clear();
    // Types 0, 1, 8: the text is freed and the object held (null answer).
    // Anything else: the static error 47, nothing stored, the caller keeps
    // its object.
    TVexaObj *SetObject(TVexaObj *obj);
    // SetObject; a refused object is released.
    bool TrySetObject(TVexaObj *obj);
    // Parses the text (one expression) and keeps both. A syntax error
    // answers the parser's error object; a result that is no real, integer
    // or expression is freed and answers the static error 24. Null: stored.
    TVexaObj *SetText(const char16_t *text);
    // SetText; an error object is released.
    bool TrySetText(const char16_t *text);
    // The store of an app variable. A string: empty clears the slot (0, the
    // reference unchanged), else its text is set. Anything else is set as
    // the object. 1 with ref = the slot's object, or 2 with ref = the error.
    int Store(TObjRef &ref);
    // The object; when only the text is known it is parsed, and kept when
    // it is a real, an integer or an expression (else null, nothing kept).
    TVexaObj *GetObject();
    // The text is printed anew from the object: in its own standard form
    // with ownFormat, else in the current number format.
    void RefreshText(bool ownFormat);

    // The object flattened into a new buffer (std::malloc): the flattener's
    // answer (2 written, 0 failed), 1 with no buffer when there is no object.
    int Export(std::uint8_t **buffer, std::uint32_t *size);
    // With a non-zero size the buffer's object replaces the slot's. A
    // damaged buffer, or an object that no slot may hold, leaves the slot
    // empty. The buffer is freed in every case.
    void Restore(std::uint8_t *buffer, std::uint32_t size);
    // The slot's place in a saved state prefix: two zero 32-bit words.
    static bool WritePrefixSlot(tamsk::TByteWriter &out);

    const char16_t *Text() const { return text; }
    TVexaObj *Object() const { return object; }

private:
    void StoreHeld(TVexaObj *obj);

    char16_t *text = nullptr;
    TVexaObj *object = nullptr;
};

// What a definition slot may hold: a real, an integer or an expression (a
// call node, but not the call that builds a list literal).
bool IsDefinitionObject(const TVexaObj *obj);
