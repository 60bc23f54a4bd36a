/*
 * Checks the link between error codes, their shared objects and their message texts, and how
 * RealResult turns a status and a value into an object. Codes run from 0 up to ErrorCodeCount, and
 * their objects are shared and uncounted except for the program interruption, which is made anew
 * on each request and must be released. The leak guard catches an interruption object that is not
 * given back.
 */
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"

#include "tests/Tamsk/language/objects/object_leak_guard.h"

#include <string>

namespace {

class ErrorObjects : public ObjectLeakGuard {};

} // namespace

TEST_F(ErrorObjects, TestsShowACodeWithItsName)
{
    EXPECT_EQ(ErrorText(ErrNone), "0 (ErrNone)");
    EXPECT_EQ(ErrorText(ErrInvalidObject), "55 (ErrInvalidObject)");
    EXPECT_EQ(ErrorText(ErrFunctionDisabled), "67 (ErrFunctionDisabled)");
    EXPECT_EQ(ErrorText(ErrorCodeCount), "68 (unknown)");
    EXPECT_EQ(ErrorText(-1), "-1 (unknown)");
    // The test framework's own printer uses the same text, so a failed comparison of codes shows
    // the name as well.
    EXPECT_EQ(::testing::PrintToString(ErrSyntax), ErrorText(ErrSyntax));
}

TEST_F(ErrorObjects, EveryCodeHasItsObjectAndMessage)
{
    for (int c = 0; c < ErrorCodeCount; ++c) {
        const auto code = static_cast<TErrorCode>(c);
        TVexaObj *e = ErrorObject(code);
        ASSERT_TRUE(IsErrorObject(e)) << ErrorText(c);
        EXPECT_EQ(ErrorObjectCode(e), code);
        // Message ids follow the codes without gaps: code 0 has 653 and code 67 has 720.
        EXPECT_EQ(ErrorMessageId(code), 653 + c);
        const std::u16string message = ErrorMessageEnglish(c);
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        EXPECT_EQ(message.rfind(u"Error: ", 0) == 0, c != ErrProgramInterrupted) << ErrorText(c);
        if (c == ErrProgramInterrupted) {
            EXPECT_EQ(message, u"Program interrupted");
            EXPECT_TRUE(IsHeapObject(e));
            TVexaObj *again = ErrorObject(code);
            EXPECT_NE(again, e) << "every interruption is distinct";
            ReleaseObject(again);
            ReleaseObject(e);
        } else {
            EXPECT_EQ(e->type, 0x05) << c;
            EXPECT_EQ(e->refCount, 1) << c;
            EXPECT_EQ(ErrorObject(code), e) << c;
            // Retaining and releasing leave the count of a shared error at 1, so callers may treat
            // it like a counted object.
            EXPECT_EQ(RetainObject(e), 1);
            ReleaseObjectRef(e);
            EXPECT_EQ(e->refCount, 1);
        }
    }
    EXPECT_EQ(std::u16string(ErrorMessageEnglish(ErrDivideByZero)), u"Error: X/0");
    EXPECT_EQ(std::u16string(ErrorMessageEnglish(ErrInconsistentUnits)), u"Error: Inconsistent units");
    EXPECT_EQ(ErrorMessageEnglish(68), nullptr);
    EXPECT_EQ(ErrorMessageText(-1), nullptr);
    EXPECT_NE(ErrorMessageText(ErrDivideByZero), nullptr);
    // A code outside the table falls back to the invalid-input object.
    EXPECT_EQ(ErrorObject(static_cast<TErrorCode>(200)), ErrorObject(ErrInvalidInput));
}

// An inexact status still yields the value, while another error wins over it. An undefined value
// becomes an error of its own only when the status is ErrNone; with ErrOverflow the overflow is
// kept.
TEST_F(ErrorObjects, RealResult)
{
    TBcdReal seven, half;
    DoubleToReal(7, &seven);
    DoubleToReal(0.5, &half);
    struct Case {
        TErrorCode status;
        const TBcdReal *value;
        TVexaObj *want;  // null: a new real
    } const cases[] = {
        {ErrInexact, &seven, StaticReal(7)},
        {ErrNone, &seven, StaticReal(7)},
        {ErrDivideByZero, &seven, ErrorObject(ErrDivideByZero)},
        {ErrNone, &RealUndefined, ErrorObject(ErrUndefinedResult)},
        {ErrOverflow, &RealUndefined, ErrorObject(ErrOverflow)},
        {ErrNone, &half, nullptr},
    };
    for (const Case &c : cases) {
        TVexaObj *r = RealResult(c.status, c.value);
        if (c.want) {
            EXPECT_EQ(r, c.want) << int(c.status);
        } else {
            ASSERT_EQ(ObjectType(r), ObjReal);
            EXPECT_TRUE(IsHeapObject(r));
            // 0.5 has no shared object, so this one was allocated and belongs to the test.
            ReleaseObject(r);
        }
    }
    TVexaObj *interrupted = RealResult(ErrProgramInterrupted, &seven);
    EXPECT_EQ(ErrorObjectCode(interrupted), ErrProgramInterrupted);
    EXPECT_TRUE(IsHeapObject(interrupted));
    ReleaseObject(interrupted);
}
