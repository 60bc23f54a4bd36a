// Vectors and matrices of CAS values reached through handles, for the list
// and matrix editors: a CAS variable's entry in a variable list points at
// the slot of its handle, and every edit puts a new handle there. Every
// answer that is a handle is a new one, which the caller lets go of through
// the handle hooks (cas_handle.h); null means it could not be made.
#pragma once

// The length of a vector value; -1 for anything else or no binding.
int CasVectorLength(const void *handle);
// Element i of a vector (a new handle), null outside it.
void *CasVectorElement(const void *handle, int i);
// A copy of a vector with element i replaced, inserted before position i
// (0..length), or removed; null when i is out of range or the value is no
// vector. The copy keeps the vector's subtype.
void *CasVectorReplace(const void *handle, int i, const void *element);
void *CasVectorInsert(const void *handle, int i, const void *element);
void *CasVectorErase(const void *handle, int i);
// The CAS integer n.
void *CasInteger(int n);
// [0], or [[0]] with matrix, of the subtype of like (a vector; null: the
// plain list subtype).
void *CasZeroVector(const void *like, bool matrix);
// An empty vector of like's subtype.
void *CasEmptyVector(const void *like);
// A vector of n zeros.
void *CasZeros(int n);
