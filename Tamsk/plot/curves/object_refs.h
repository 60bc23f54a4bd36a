// TObjRef is the plot layer's handle on a calculator object: one pointer,
// never null, holding one reference (heap objects only; static objects are
// never counted). The empty handle refers to the static real zero. Holders
// take a reference before dropping the old one, so a handle set to its own
// object keeps it alive. The expression builders below make the call nodes
// that curve tools need and pass an operand's error on as the result.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/toolboxes/object_header.h"

class TObjRef {
public:
    TObjRef() { InitZero(); }
    explicit TObjRef(TVexaObj *object) { Init(object); }
    ~TObjRef() { Release(); }
    TObjRef(const TObjRef &) = delete;
    TObjRef &operator=(const TObjRef &) = delete;
    TObjRef(TObjRef &&other) noexcept;
    TObjRef &operator=(TObjRef &&other) noexcept;

    // Fresh handles: what the handle held before is not dropped.
    void InitZero();
    void Init(TVexaObj *object);
    void InitFromRef(const TObjRef &ref) { Init(ref.object); }
    // A new real object made from the value.
    void FromValue(const TBcdReal &value);

    // New reference first, then the old one dropped; null means zero.
    void Set(TVexaObj *object);
    void Assign(const TObjRef &ref) { Set(ref.object); }
    // Drops the reference; the handle then refers to zero.
    void Release();
    // Hands the object over with its reference; the handle refers to zero.
    TVexaObj *Take();

    // The value of a real, an integer or a complex with no imaginary part;
    // the real zero for anything else.
    TBcdReal ToReal() const;
    // Parses text as one expression: false on a syntax error, the object
    // held before is kept.
    bool ParseText(const char16_t *text);
    // Zero, then ParseText: a syntax error leaves zero.
    void FromText(const char16_t *text);
    // FromText of a one-character name (X, Y, T, N, θ).
    void FromChar(char16_t c);

    bool IsZeroRef() const;
    TVexaObj *Get() const { return object; }

private:
    TVexaObj *object;
};

// A call of built-in row index over one or two operands (each gaining a
// reference). An operand that is a static error object is the result; a
// heap error object gives the static error 55. The left operand is tested
// first.
TVexaObj *ApplyUnaryOp(TVexaObj *operand, int index);
TVexaObj *ApplyBinaryOp(TVexaObj *left, TVexaObj *right, int index);
// ref := ref - other.
void SubtractObjectsRef(TObjRef &ref, TVexaObj *other);
// l - r for a call of = or ==; the static error 55 for anything else.
TVexaObj *EquationToDifference(TVexaObj *object);
