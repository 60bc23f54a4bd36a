/*
 * Checks the slot that holds one curve definition as an object, with its source text when it was
 * given as text. The tests store strings and trees, read them back, and send a definition through
 * Export and Restore. Two rules run through them: a refused store leaves the former definition in
 * place, while a stream that cannot be restored empties the slot. Store also changes the caller's
 * reference, to the slot's object or to an error, so the tests look at both sides after a call.
 */
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "tests/Tamsk/plot/curves/curve_test_fixture.h"
#include "tests/support/tree_text.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using ExprDef = CurveFixture;

TObjRef StringObject(const char16_t *text)
{
    int n = 0;
    while (text[n])
        ++n;
    // The length is counted in UTF-16 units without the terminator, so empty text gives a string
    // object of length 0.
    return TObjRef(NewStringFromText(text, n, false));
}

TEST_F(ExprDef, StoreAnswersClearedStoredOrFailed)
{
    struct TCase {
        const char16_t *text;   // stored as a string object
        int answer;
        int error;              // code of the error left in the reference
    };
    // The answer is 1 for stored and 2 for failed. A list or a quoted string parses well but is no
    // valid definition, so it ends in a different error from text that does not parse.
    const TCase cases[] = {
        {u"X^2+1", 1, 0},
        {u"5", 1, 0},
        {u"{1,2}", 2, ErrInvalidInput},
        {u"\"s\"", 2, ErrInvalidInput},
        {u"X+", 2, -1},   // the parser's error
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        TExprDef slot;
        // The slot starts with a known definition, so the checks after a failure can tell an
        // untouched slot from an emptied one.
        ASSERT_TRUE(slot.TrySetText(u"A+1"));
        TObjRef ref = StringObject(c.text);
        EXPECT_EQ(slot.Store(ref), c.answer);
        if (c.answer == 1) {
            // On success the reference no longer holds the string: it now points to the parsed
            // object in the slot.
            EXPECT_EQ(ref.Get(), slot.Object());
            EXPECT_EQ(Narrow(slot.Text()), Narrow(c.text));
            continue;
        }
        ASSERT_TRUE(IsErrorObject(ref.Get()));
        // A negative code in the table asks just for some error object, whatever its code.
        if (c.error > 0) {
            EXPECT_EQ(ErrorObjectCode(ref.Get()), c.error);
        }
        EXPECT_EQ(Narrow(slot.Text()), "A+1");   // a failure leaves the slot as it was
        EXPECT_EQ(TreeText(slot.Object()), TreeText(Parse(u"A+1").Get()));
    }
}

TEST_F(ExprDef, StoreOfObjectsAndOfTheEmptyString)
{
    TExprDef slot;
    TObjRef tree = Parse(u"SIN(X)");
    TObjRef ref;
    // The second handle keeps the tree reachable for comparison, since Store may replace what ref
    // holds.
    ref.Assign(tree);
    EXPECT_EQ(slot.Store(ref), 1);
    EXPECT_EQ(slot.Object(), tree.Get());
    // A definition stored as a tree has no source text.
    EXPECT_EQ(slot.Text(), nullptr);

    TObjRef list(NewList(2));
    ref.Assign(list);
    EXPECT_EQ(slot.Store(ref), 2);
    // A list passed as an object gives a bad argument type, unlike the text {1,2} above, which
    // gives invalid input.
    EXPECT_EQ(ref.Get(), ErrorObject(ErrBadArgumentType));
    EXPECT_EQ(slot.Object(), tree.Get());

    TObjRef empty = StringObject(u"");
    ref.Assign(empty);
    // The empty string clears both object and text, and its answer 0 sets this apart from a store
    // and from a failure.
    EXPECT_EQ(slot.Store(ref), 0);
    EXPECT_EQ(ref.Get(), empty.Get());   // left as it was
    EXPECT_EQ(slot.Object(), nullptr);
    EXPECT_EQ(slot.Text(), nullptr);
}

TEST_F(ExprDef, SetObjectKeepsTheTypeRule)
{
    TExprDef slot;
    TObjRef list(NewList(1));
    // A refusal is reported through the returned error object, and the slot stays empty.
    EXPECT_EQ(slot.SetObject(list.Get()), ErrorObject(ErrBadArgumentType));
    EXPECT_EQ(slot.Object(), nullptr);
    EXPECT_FALSE(slot.TrySetObject(NewList(3)));   // refused and released
    EXPECT_TRUE(slot.TrySetObject(NewInteger(5, 32, 2)));
    EXPECT_TRUE(slot.TrySetText(u"X*2"));
    // The text parses to a list, so the type rule refuses it and the former text stays.
    EXPECT_FALSE(slot.TrySetText(u"{X}"));
    EXPECT_EQ(Narrow(slot.Text()), "X*2");
}

TEST_F(ExprDef, GetObjectParsesTheTextOnce)
{
    TExprDef slot;
    EXPECT_EQ(slot.GetObject(), nullptr);
    ASSERT_TRUE(slot.TrySetText(u"X^2"));
    slot.RefreshText(true);
    EXPECT_EQ(Narrow(slot.Text()), "X^2");
    TVexaObj *object = slot.GetObject();
    // The same pointer comes back, so the second call has not parsed the text again.
    EXPECT_EQ(slot.GetObject(), object);
}

TEST_F(ExprDef, ExportAndRestore)
{
    TExprDef slot;
    std::uint8_t *buffer = nullptr;
    // Starts at 7, so the 0 expected below must have been written by Export. An empty slot answers
    // 1 and gives no buffer.
    std::uint32_t size = 7;
    EXPECT_EQ(slot.Export(&buffer, &size), 1);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0u);

    ASSERT_TRUE(slot.TrySetText(u"X^2-3*X"));
    ASSERT_EQ(slot.Export(&buffer, &size), 2);
    ASSERT_NE(buffer, nullptr);
    // A copy is needed because Restore takes the buffer over, and the truncated streams below are
    // cut from these bytes.
    std::vector<std::uint8_t> saved(buffer, buffer + size);

    TExprDef restored;
    restored.Restore(buffer, size);   // takes the buffer
    ASSERT_NE(restored.Object(), nullptr);
    EXPECT_EQ(TreeText(restored.Object()), TreeText(slot.Object()));

    // A truncated stream and a stream of an object no slot may hold both
    // leave the slot empty; the buffer is freed either way.
    for (std::uint32_t cut : {1u, size / 2, size - 1}) {
        // Each part is allocated with malloc on its own, since Restore frees what it is given.
        auto *part = static_cast<std::uint8_t *>(std::malloc(cut));
        std::memcpy(part, saved.data(), cut);
        restored.Restore(part, cut);
        EXPECT_EQ(restored.Object(), nullptr) << cut;
        // Fills the slot again, so the next failing stream has something to empty.
        ASSERT_TRUE(restored.TrySetText(u"1"));
    }
    TObjRef list(NewList(2));
    std::uint8_t *listBuffer = nullptr;
    std::uint32_t listSize = 0;
    // This stream is complete and well formed; what makes Restore refuse it is the type of the
    // object inside.
    ASSERT_EQ(FlattenObjectToNew(list.Get(), &listSize, &listBuffer), 2);
    restored.Restore(listBuffer, listSize);
    EXPECT_EQ(restored.Object(), nullptr);

    // Size 0: nothing to read, the slot keeps its object.
    ASSERT_TRUE(restored.TrySetText(u"2"));
    restored.Restore(static_cast<std::uint8_t *>(std::malloc(4)), 0);
    EXPECT_NE(restored.Object(), nullptr);
}

TEST_F(ExprDef, PrefixSlotIsTwoZeroWords)
{
    // The 0xAA filling shows that all eight bytes are really written, not just left at zero.
    std::vector<std::uint8_t> bytes(8, 0xAA);
    tamsk::TByteWriter out(bytes.data(), bytes.size());
    EXPECT_TRUE(TExprDef::WritePrefixSlot(out));
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(8, 0));
}

} // namespace
