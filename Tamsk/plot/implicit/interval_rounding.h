// The rounding discipline of the interval engine: the floating-point
// rounding mode switched per bound (down for lower bounds, up for upper
// bounds), the neighbours of a double, and the library functions, which run
// to nearest and whose results the operations widen by one double outward.
// Routines outside the interpreter that change the mode restore the caller's
// through TRoundingSaver.
#pragma once

enum TRoundingMode : int {
    RoundNearest = 0,
    RoundDown = 1,
    RoundUp = 2,
    RoundTowardZero = 3,
};

TRoundingMode GetRoundingMode();
void SetRoundingMode(TRoundingMode mode);
inline void SetRoundDown() { SetRoundingMode(RoundDown); }
inline void SetRoundUp() { SetRoundingMode(RoundUp); }
inline void SetRoundNearest() { SetRoundingMode(RoundNearest); }

// Restores the mode found at construction when it goes out of scope.
class TRoundingSaver {
public:
    TRoundingSaver() : saved_(GetRoundingMode()) {}
    ~TRoundingSaver() { SetRoundingMode(saved_); }
    TRoundingSaver(const TRoundingSaver &) = delete;
    TRoundingSaver &operator=(const TRoundingSaver &) = delete;

private:
    TRoundingMode saved_;
};

// The next double toward -infinity or +infinity; infinities and NaN stay.
double NextDoubleDown(double x);
double NextDoubleUp(double x);

// Library functions computed to nearest (they leave the mode at nearest).
double NearestExp(double x);
double NearestLn(double x);
double NearestAtan(double x);
double NearestSin(double x);
double NearestPow(double x, double y);   // pow(1, y) is 1
// 2^n: 0 below -1075, +infinity above 1075; exact in between.
double PowerOfTwo(int n);

// Integer helpers; exact in any mode.
double FloorDouble(double x);
double CeilDouble(double x);
double TruncDouble(double x);
bool IsIntegerDouble(double x);
bool IsOddIntegerDouble(double x);
