// Trees filled from objects and CAS values: the printed text read back into
// nodes, the print settings followed, and the number-format setting forced
// to 3 while a CAS value is shown, restored however the filling ends.
#include "Tamsk/eqw/layout/eqw_cache.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/eqw/editing/eqw_edit_support.h"
#include "tests/Tamsk/eqw/editing/eqw_tree_shape.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Fills expression trees from parsed objects, from cached texts and from a stubbed CAS binding,
// and compares the text or node shape read back with what is expected. The plain tests parse a
// literal, hand the object to a tree and read the tree again. The fixture tests first put their
// own desktop, system and CAS services behind the globals and restore the old ones afterwards. The
// stub's answer depends on the separator setting in force when it is called, so the tree's own
// text shows whether the setting was switched for the conversion.
TEqwTreeSettings TwoDimensional()
{
    TEqwTreeSettings s = EqwEditingWindowSettings();
    s.entryMode = 0;
    return s;
}

TEqwTreeSettings OneLine()
{
    TEqwTreeSettings s = EqwEditingWindowSettings();
    s.entryMode = 1;
    return s;
}

// Holds one reference to the parsed object for the length of a test: the constructor takes it and
// the destructor gives it back. A copy would take no reference of its own, so pass it by
// reference.
struct TParsed {
    TVexaObj *object;
    explicit TParsed(const char16_t *text) : object(ParseText(text, nullptr)) { RetainObject(object); }
    ~TParsed()
    {
        ReleaseObjectRef(object);
    }
};

TEST(EqwTreeObjects, AnObjectIsPrintedAndReadBackInTheTreesForm)
{
    const TParsed half(u"1/2");
    ASSERT_FALSE(IsErrorObject(half.object));
    struct Case {
        TEqwTreeSettings settings;
        const char *shape;
    } cases[] = {
        {TwoDimensional(), "frac{1}{2}"},
        {OneLine(), "1/2"},
    };
    for (const Case &c : cases) {
        CEqw5Tree tree(c.settings, u"old");
        tree.SetFormatted(half.object, nullptr, 0);
        EXPECT_EQ(Shape(tree.root), c.shape);
        // Both forms give the same text, so only the shape checked above tells a fraction node
        // from a plain run.
        EXPECT_EQ(eqw_test::TextOf(tree), u"1/2");
        // The cursor ends after the content.
        ASSERT_NE(tree.cursor.node, nullptr);
        EXPECT_EQ(tree.cursor.offset, tree.cursor.node->text.length);
        // A null object empties the tree, which at this point still holds the content of the fill
        // above.
        tree.SetFormatted(nullptr, nullptr, 0);
        EXPECT_TRUE(tree.IsEmpty());
    }
}

TEST(EqwTreeObjects, PrintSettingsAreFollowedAndLeftAsGiven)
{
    const TParsed value(u"1.5");
    CVexaPrintData comma;
    comma.decimalMark = u',';
    // Noted before the fill, so that the check after it shows whether the caller's print data came
    // back unaltered.
    const std::uint32_t format = comma.format;
    CEqw5Tree tree(TwoDimensional(), u"");
    tree.SetFormatted(value.object, &comma, 0);
    EXPECT_EQ(eqw_test::TextOf(tree), u"1,5");
    EXPECT_EQ(comma.format, format);
    // No print data is passed here, so the point must return: the comma of the previous fill may
    // not stick to the tree.
    tree.SetObject(value.object, true);
    EXPECT_EQ(eqw_test::TextOf(tree), u"1.5");
}

TEST(EqwTreeObjects, TheCacheShowsATextAsTheValueItReadsAs)
{
    // One cache serves all the rows on purpose. The first two share the text 1.5 and differ only
    // in the print data, so a lookup by text alone would hand the second row the entry showing
    // 1,5.
    TEqwCache cache;
    CVexaPrintData comma;
    comma.decimalMark = u',';
    struct Case {
        const char16_t *text;
        const CVexaPrintData *print;
        const char16_t *shown;
    } cases[] = {
        {u"1.5", &comma, u"1,5"},
        {u"1.5", nullptr, u"1.5"},
        {u"1/2", &comma, u"1/2"},
        {u"1+", &comma, u"1+"},  // no value: shown as written
    };
    for (const Case &c : cases) {
        TEqwCacheEntry *entry = cache.Get(c.text, c.print);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->tree, nullptr);
        EXPECT_EQ(eqw_test::TextOf(*entry->tree), c.shown);
        EXPECT_FALSE(entry->tree->settings.editable);
    }
}

// A CAS binding stand-in: the text of a value says which number format was
// current when it was printed.
struct TCasStub {
    // The binding is a set of plain function pointers, so the stub keeps its state in statics.
    // They outlive a test and must be reset before each one.
    static inline int calls = 0;
    static inline bool throwing = false;
    static inline bool converts = false;
    static char16_t *Text(const void *)
    {
        // Counted before the throw, so a call that fails is counted too.
        ++calls;
        if (throwing)
            throw std::runtime_error("binding failed");
        // Setting 3 gives the point; another setting, or no system at all, gives the comma.
        const std::u16string text = g_system && g_system->settings.separator == 3 ? u"x+1.5" : u"x+1,5";
        // The buffer passes to the caller. Its size counts the terminating zero: x+1.5 needs 5 + 1
        // = 6 units, which is 12 bytes.
        auto *out = static_cast<char16_t *>(std::malloc((text.size() + 1) * sizeof(char16_t)));
        std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        return out;
    }
    static TVexaObj *Object(const void *)
    {
        // The unfinished 1+ has no value, which makes the tree fall back on the CAS text; 3/4
        // gives it an object to show instead.
        return converts ? ParseText(u"3/4", nullptr) : ParseText(u"1+", nullptr);
    }
};

class EqwCasValue : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts are read back with the default separators, whichever
        // settings source an earlier test left installed.
        SetLanguageSettingsSource(nullptr);
        desktop = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        previousDesktop = g_desktop;
        g_desktop = desktop.get();
        system = std::make_unique<CSystem>();
        previousSystem = g_system;
        g_system = system.get();
        // A value other than 3, so that a setting that was not forced, or not put back, shows up
        // in the checks.
        system->settings.separator = 5;
        // Saved before the stub goes in; read later, this would return the stub itself.
        previousServices = CasServices();
        TCasServices stub;
        stub.casValueToText = TCasStub::Text;
        stub.casToObject = TCasStub::Object;
        SetCasServices(stub);
        TCasStub::calls = 0;
        TCasStub::throwing = TCasStub::converts = false;
    }
    void TearDown() override
    {
        SetCasServices(previousServices);
        g_system = previousSystem;
        g_desktop = previousDesktop;
    }
    std::unique_ptr<CDesktop> desktop;
    std::unique_ptr<CSystem> system;
    CDesktop *previousDesktop = nullptr;
    CSystem *previousSystem = nullptr;
    TCasServices previousServices;
};

// Only its address is used, as a value that is not null; the stub does not read it.
int g_handle;

TEST_F(EqwCasValue, TheCasTextIsWrittenWithTheStandardSeparatorsAndTheSettingComesBack)
{
    struct Case {
        TEqwTreeSettings settings;
        bool converts;
        const char16_t *text;
    } cases[] = {
        {OneLine(), false, u"x+1.5"},
        {TwoDimensional(), false, u"x+1.5"},  // no object: the CAS text
        {TwoDimensional(), true, u"3./4."},   // shown through the object, its numbers approximate
    };
    for (const Case &c : cases) {
        TCasStub::converts = c.converts;
        CEqw5Tree tree(c.settings, u"old");
        tree.SetCasValue(&g_handle);
        EXPECT_EQ(eqw_test::TextOf(tree), c.text);
        EXPECT_EQ(system->settings.separator, 5u);
    }
}

TEST_F(EqwCasValue, TheSettingComesBackWhenTheBindingThrows)
{
    TCasStub::throwing = true;
    CEqw5Tree tree(OneLine(), u"old");
    // The exception must reach the caller, yet the separator has to be 5 again by then.
    EXPECT_THROW(tree.SetCasValue(&g_handle), std::runtime_error);
    EXPECT_EQ(TCasStub::calls, 1);
    EXPECT_EQ(system->settings.separator, 5u);
    // Without a binding or a value the tree is emptied.
    SetCasServices(TCasServices{});
    tree.SetCasValue(&g_handle);
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_EQ(system->settings.separator, 5u);
}

} // namespace
