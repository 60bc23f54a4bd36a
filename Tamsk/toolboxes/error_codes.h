// The one numbering of errors in the calculator core. Numeric routines return
// a code (ErrNone and ErrInexact mean success), language operations carry one
// in an error object, and the message shown for code c is UI string 653 + c.
#pragma once

#include <cstdint>

enum TErrorCode : std::uint8_t {
    ErrNone                    = 0,
    ErrInexact                 = 1,
    ErrUnderflow               = 2,
    ErrOverflow                = 3,
    ErrDivideByZero            = 4,
    ErrZeroOverZero            = 5,
    ErrInfinityTimesZero       = 6,
    ErrInfinityOverInfinity    = 7,
    ErrSqrtNegative            = 8,
    ErrLnZero                  = 9,
    ErrLnNegative              = 10,
    ErrFactorialNegative       = 11,
    ErrInverseTrigDomain       = 12,
    ErrOneToInfinity           = 13,
    ErrNegativeToInfinity      = 14,
    ErrInfinityToZero          = 15,
    ErrInfinityToNonInteger    = 16,
    ErrNegativeToNonInteger    = 17,
    ErrOutOfBounds             = 18,
    ErrInvalidExponent         = 19,
    ErrTwoDecimalSeparators    = 20,
    ErrNoSignificantDigits     = 21,
    ErrSyntax                  = 22,
    ErrInvalidPaymentsPerYear  = 23,
    ErrInvalidInput            = 24,
    ErrInvalidInterest         = 25,
    ErrNoSolution              = 26,
    ErrManyOrNoSolutions       = 27,
    ErrManySolutions           = 28,
    ErrInvalidN                = 29,
    ErrUserAbort               = 30,
    ErrInfiniteResult          = 31,
    ErrInsufficientStatData    = 32,
    ErrNoPayback               = 33,
    ErrIrrZero                 = 34,
    ErrIrrNotUnique            = 35,
    ErrStack                   = 36,
    ErrParentheses             = 37,
    ErrInsufficientMemory      = 38,
    ErrNoSolutionFound         = 39,
    ErrBadGuesses              = 40,
    ErrExtremumFound           = 41,
    ErrConstantFunction        = 42,
    ErrPoleFound               = 43,
    ErrGapFound                = 44,
    ErrBadArgumentCount        = 45,
    ErrVariables               = 46,
    ErrBadArgumentType         = 47,
    ErrUndefinedNativeCall     = 48,
    ErrCircularReference       = 49,
    ErrUser                    = 50,
    ErrUnmatchedControlWord    = 51,
    ErrInvalidPc               = 52,
    ErrIllegalIndirection      = 53,
    ErrNoInput                 = 54,
    ErrInvalidObject           = 55,
    ErrUndefinedResult         = 56,
    ErrInvalidDimension        = 57,
    ErrCannotDisplay           = 58,
    ErrProbabilityRange        = 59,
    ErrProbabilityTotal        = 60,
    ErrNegativeWeight          = 61,
    ErrNoDefinitionChecked     = 62,
    ErrStatDataSizeMismatch    = 63,
    ErrNoDefinition            = 64,
    ErrInconsistentUnits       = 65,
    ErrProgramInterrupted      = 66,
    ErrFunctionDisabled        = 67,
};

inline constexpr int ErrorCodeCount = 68;
// UI string of the message of code c (its English text starts with "Error: ").
inline constexpr int ErrorMessageStringBase = 653;

// Codes 0 and 1 are the success statuses of numeric routines.
inline constexpr bool IsMathOk(int code) { return code == ErrNone || code == ErrInexact; }
