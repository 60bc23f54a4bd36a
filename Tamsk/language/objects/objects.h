// The calculator object model: reference counting, constructors, deep copy,
// tree queries, readers that turn objects into numbers and list edits.
// A constructor hands out an object with count 0 that belongs to nobody;
// whoever stores it retains it, whoever drops a stored reference releases it,
// and an unstored count-0 object is disposed of with ReleaseObject. Failures
// are static error objects (type nibble 5), or null where said.
#pragma once

#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/numbers/complex_matrix/bcd_complex.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"

#include <cstdint>

// Reference counting. Counts saturate at 65535: such an object is never
// freed. Static objects are never counted or freed.
int RetainObject(TVexaObj *obj);
void ReleaseObjectRef(TVexaObj *obj);
void ReleaseObject(TVexaObj *obj);

// Shared static objects.
TVexaObj *StaticReal(int n);               // -10..10
TVexaObj *StaticZero();
inline bool IsErrorObject(const TVexaObj *obj) { return IsObjectOfType(obj, ObjError); }
inline TErrorCode ErrorObjectCode(const TVexaObj *obj) { return static_cast<TErrorCode>(obj->extra); }

// Reals and complexes. Option bit 1 (0x2) asks for the sexagesimal flag
// (reals) and bits 1-2 become type bits 5-6 (complexes); the private flag
// forbids a shared static real.
inline constexpr int RealOptionSexagesimal = 0x2;
TVexaObj *NewRealObject(const TBcdReal *value, int options, bool privateFlag);
TVexaObj *NewRealFromValueRounded(const TBcdReal *value, bool privateFlag);
TVexaObj *NewRealFromCompact(TCompactReal word);
TVexaObj *NewRealFromInt(std::int32_t n, bool privateFlag);
TVexaObj *NewComplexObject(const TBcdComplex *value, int options);
TVexaObj *NewComplexFromCompact(TCompactReal re, TCompactReal im);
// The value of a real object (header fields become spare 0, type, kind).
void RealObjectValue(const TVexaObj *real, TBcdReal *out);
void ComplexObjectValue(const TVexaObj *complex, TBcdComplex *out);

// Integers: width 0 or above 64 becomes 64, below -63 becomes -63.
TVexaObj *NewInteger(std::uint64_t value, int width, int base);
int IntegerWidth(const TVexaObj *integer);
int IntegerBase(const TVexaObj *integer);
void SetIntegerBits(TVexaObj *integer, std::uint64_t value);
std::uint64_t IntegerWidthMask(const TVexaObj *integer);

// Strings of at most 65535 units; null above that or when memory runs out.
TVexaObj *NewString(int n);
TVexaObj *NewStringFromText(const char16_t *text, int length, bool undouble);
TVexaObj *ConcatStrings(const char16_t *a, const char16_t *b);
// The 8-aligned address after the terminating 0 of a string object, where a
// built-in handler may keep working data in a string made long enough.
void *StringTrailer(TVexaObj *string);

// Identifiers: split at the first qualifier mark (0: the current decimal
// mark). Length -1 reads at most 65 units up to a 0.
TVexaObj *NewIdentifier(const char16_t *text, int length, char16_t mark);
// The decimal mark that splits qualified names; the system layer installs
// the source of the Home setting, '.' until then.
void SetQualifierMarkSource(char16_t (*source)());
char16_t CurrentQualifierMark();

// Lists and programs of at most 10000 items; every slot holds an object.
TVexaObj *NewList(int n);
TVexaObj *NewListFromItems(TVexaObj *const *items, int n);
TVexaObj *NewList2(TVexaObj *a, TVexaObj *b);
TVexaObj *NewProgramFromItems(TVexaObj *const *items, int n);

// Call nodes: n given as ~n builds n arguments and one spare slot.
TVexaObj *NewFunctionNode(TVexaObj *leading, TVexaObj *const *args, int n);
TVexaObj *NewCallNode(const TBuiltinDesc *desc, TVexaObj *const *args, int n);
TVexaObj *NewCallNode2(const TBuiltinDesc *desc, TVexaObj *first, TVexaObj *second);
TVexaObj *NewBinaryCallByName(const char16_t *name, TVexaObj *a, TVexaObj *b);

// User functions: texts are count + 1 consecutive 0-ended texts; those whose
// bit is set in mask become the parameters after the function name.
TVexaObj *NewUserFunction(const char16_t *name, int count, const char16_t *texts, std::uint32_t mask,
                          TVexaObj *body);
// Name, paramCount parameter texts and an optional extra text (UserFunctionExtraTextFlag).
TVexaObj *NewUserFunctionFromTexts(const char16_t *const *texts, int paramCount, const char16_t *extra,
                                   TVexaObj *body);
// Bytes of a user function's record in the flat format: 8 plus its texts.
std::uint32_t UserFunctionSize(const TVexaObj *f);

// Matrices: the block becomes an object (null gives error 38).
TVexaObj *AdoptMatrix(TVexaMatrice *block);
TVexaObj *NewVectorFromCompact(const TCompactReal *items, int n);
inline TVexaMatrice *MatrixOf(TVexaObj *obj) { return reinterpret_cast<TVexaMatrice *>(obj); }
inline const TVexaMatrice *MatrixOf(const TVexaObj *obj) { return reinterpret_cast<const TVexaMatrice *>(obj); }

// The interpreter's records.
TVexaObj *NewListInProgress(TVexaObj *call, int count);
// Fills an evaluation context's evaluate-this record and answers it.
TVexaObj *SetEvaluateThis(TEvaluateThisObj *record, TVexaObj *target);

// CAS values: the handle is acquired through the CAS hooks.
TVexaObj *NewCasObject(const void *gen);
void **CasObjectValue(TVexaObj *cas);

// Deep copy (types 12-15 give error 24), and tree queries.
TVexaObj *CopyObject(const TVexaObj *obj);
// A copy of a unit object that holds value in place of the unit's value; an
// error object when the copy fails.
TVexaObj *CopyUnitWithValue(const TVexaObj *unit, TVexaObj *value);
bool TreeContains(const TVexaObj *tree, const TVexaObj *obj);
bool TreeHasOperand(const TVexaObj *tree);

// Readers; with a null output they only answer whether the read would work.
bool GetRealValue(const TVexaObj *obj, TBcdReal *out);
bool GetInt64Value(const TVexaObj *obj, std::int64_t *out, bool force);
bool GetIntValue(const TVexaObj *obj, std::int32_t *out, bool force);
bool GetComplexValue(const TVexaObj *obj, TBcdComplex *out);

// List edits build new lists (of the source's type) and leave the old one.
TVexaObj *ListInsertItems(const TVexaObj *list, int from, int to);
TVexaObj *ListDeleteItems(const TVexaObj *list, int from, int to);
void ListReplaceItem(TVexaObj *list, int i, TVexaObj *obj);

// Real helpers: copy rounded to 12 digits; difference.
TErrorCode RoundRealCopy(const TBcdReal *x, TBcdReal *out);
TErrorCode RealSub(const TBcdReal *x, const TBcdReal *y, TBcdReal *out);
