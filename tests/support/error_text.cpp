/*
 * Turns an error code into its number and name, such as "0 (ErrNone)", by using the code as an
 * index into a table built at compile time. The lookup has no search, so it depends on the table
 * holding every code exactly at its own position. A static assertion checks this, and a new or
 * moved code stops the build until the table follows. PrintTo gives GoogleTest the same text
 * through ErrorText.
 */
#include "tests/support/error_text.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

struct TCodeName {
    TErrorCode code;
    std::string_view name;
};

// Writes the code and its spelling from one token, so a name cannot differ from its enumerator.
#define E(code) TCodeName{code, #code}
constexpr std::array kNames = {
    E(ErrNone),
    E(ErrInexact),
    E(ErrUnderflow),
    E(ErrOverflow),
    E(ErrDivideByZero),
    E(ErrZeroOverZero),
    E(ErrInfinityTimesZero),
    E(ErrInfinityOverInfinity),
    E(ErrSqrtNegative),
    E(ErrLnZero),
    E(ErrLnNegative),
    E(ErrFactorialNegative),
    E(ErrInverseTrigDomain),
    E(ErrOneToInfinity),
    E(ErrNegativeToInfinity),
    E(ErrInfinityToZero),
    E(ErrInfinityToNonInteger),
    E(ErrNegativeToNonInteger),
    E(ErrOutOfBounds),
    E(ErrInvalidExponent),
    E(ErrTwoDecimalSeparators),
    E(ErrNoSignificantDigits),
    E(ErrSyntax),
    E(ErrInvalidPaymentsPerYear),
    E(ErrInvalidInput),
    E(ErrInvalidInterest),
    E(ErrNoSolution),
    E(ErrManyOrNoSolutions),
    E(ErrManySolutions),
    E(ErrInvalidN),
    E(ErrUserAbort),
    E(ErrInfiniteResult),
    E(ErrInsufficientStatData),
    E(ErrNoPayback),
    E(ErrIrrZero),
    E(ErrIrrNotUnique),
    E(ErrStack),
    E(ErrParentheses),
    E(ErrInsufficientMemory),
    E(ErrNoSolutionFound),
    E(ErrBadGuesses),
    E(ErrExtremumFound),
    E(ErrConstantFunction),
    E(ErrPoleFound),
    E(ErrGapFound),
    E(ErrBadArgumentCount),
    E(ErrVariables),
    E(ErrBadArgumentType),
    E(ErrUndefinedNativeCall),
    E(ErrCircularReference),
    E(ErrUser),
    E(ErrUnmatchedControlWord),
    E(ErrInvalidPc),
    E(ErrIllegalIndirection),
    E(ErrNoInput),
    E(ErrInvalidObject),
    E(ErrUndefinedResult),
    E(ErrInvalidDimension),
    E(ErrCannotDisplay),
    E(ErrProbabilityRange),
    E(ErrProbabilityTotal),
    E(ErrNegativeWeight),
    E(ErrNoDefinitionChecked),
    E(ErrStatDataSizeMismatch),
    E(ErrNoDefinition),
    E(ErrInconsistentUnits),
    E(ErrProgramInterrupted),
    E(ErrFunctionDisabled),
};
#undef E

// The size alone would not reveal two swapped entries or one entered twice; comparing each code
// with its index does.
constexpr bool InCodeOrder()
{
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i].code != i)
            return false;
    return true;
}
static_assert(kNames.size() == ErrorCodeCount && InCodeOrder(), "every error code has its name, in code order");

} // namespace

std::string ErrorText(int code)
{
    std::string text = std::to_string(code) + " (";
    // The test for negative codes has to come before the cast, which would turn -1 into a huge
    // index. Such a code gives "-1 (unknown)".
    if (code >= 0 && code < static_cast<int>(kNames.size()))
        text += kNames[static_cast<std::size_t>(code)].name;
    else
        text += "unknown";
    return text + ")";
}

void PrintTo(TErrorCode code, std::ostream *os) { *os << ErrorText(code); }
