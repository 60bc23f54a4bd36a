// The Define form's Choose key: the user functions of the calculator in a
// box under the fourth soft key; choosing one loads it into the form and
// Bksp deletes the highlighted one.
#include "Tamsk/home/variables/define_form.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/settings_form_fixture.h"

namespace {

constexpr int kChooseSoftKey = 3, kOkSoftKey = 5;

class DefineFormChoose : public FlashCountingTest {
protected:
    void SetUp() override
    {
        FlashCountingTest::SetUp();
        ASSERT_NE(system->homeListWindow, nullptr);
        g_desktop->SetFocus(system->homeListWindow);
    }
    void TearDown() override
    {
        while (auto *box = Box())
            delete box;
        FlashCountingTest::TearDown();
    }
    // A key through the system's key handling, as the keypad sends it.
    void SystemKey(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        while (queue.Count() > 0)
            queue.DispatchPending(SystemKeyDispatcher);
    }
    void PressSoftKey(int k)
    {
        system->menu.PressKey(k);
        while (queue.Count() > 0)
            queue.DispatchPending(SystemKeyDispatcher);
    }
    std::u16string SoftKeyLabel(int k)
    {
        char16_t scratch[11];
        const TMenuKey *key = system->menu.current.keys[k];
        const char16_t *label = key ? key->Label(scratch) : nullptr;
        return label ? label : u"";
    }
    static CChoose2 *Box() { return dynamic_cast<CChoose2 *>(g_desktop->Focus()); }
    static std::u16string Rows()
    {
        std::u16string out;
        CChoose2 *box = Box();
        for (int i = 0; box && i < box->Count(); ++i)
            out += (i ? u"," : u"") + std::u16string(box->GetEntryText(i));
        return out;
    }
    // Defines a user function through the form's fields and its OK key.
    void Define(const char16_t *name, const char16_t *body)
    {
        SystemKey(kKeyDefine);
        ASSERT_NE(Form(), nullptr);
        // Enter moves on to the Function field.
        Type(name);
        ASSERT_EQ(Form()->state->currentIndex, 1u);
        Type(body);
        PressSoftKey(kOkSoftKey);
        ASSERT_EQ(Form(), nullptr) << "the form stored the function and closed";
        g_desktop->SetFocus(system->homeListWindow);
    }
    bool IsFunction(const char16_t *name)
    {
        const int i = system->FindUserVar(name);
        return i >= 0 && IsObjectOfType(system->userVars[i].value, ObjUserFunction);
    }
};

TEST_F(DefineFormChoose, WithoutUserFunctionsTheKeyIsBlankAndRefuses)
{
    // A plain variable is not a user function.
    system->StoreUserVar(u"seven", NewRealFromInt(7, true));
    SystemKey(kKeyDefine);
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(SoftKeyLabel(kChooseSoftKey), u"");
    PressSoftKey(kChooseSoftKey);
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(g_desktop->Focus(), Form());
}

TEST_F(DefineFormChoose, ChoosingAFunctionLoadsItAndBkspDeletesFunctionsUntilNoneIsLeft)
{
    system->StoreUserVar(u"seven", NewRealFromInt(7, true));
    Define(u"f", u"A*X+B");
    Define(u"g", u"P-Q");
    ASSERT_TRUE(IsFunction(u"f"));
    ASSERT_TRUE(IsFunction(u"g"));

    SystemKey(kKeyDefine);
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(SoftKeyLabel(kChooseSoftKey), std::u16string(UiString(14)));
    PressSoftKey(kChooseSoftKey);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->SoftKey(), kChooseSoftKey);
    EXPECT_EQ(std::u16string(UiString(Box()->Items()->StringId())), u"User Functions");
    EXPECT_EQ(Rows(), u"f,g") << "only user functions, by name";
    SavePng("define_form_user_functions.png");

    // Down and Enter choose g: the box closes and the form holds g.
    SystemKey(kKeyDown);
    SystemKey(kKeyEnter);
    EXPECT_EQ(Box(), nullptr);
    ASSERT_EQ(g_desktop->Focus(), Form());
    EXPECT_EQ(FieldText(0), u"g");
    EXPECT_EQ(FieldText(1), u"P-Q");
    EXPECT_EQ(DefineVariableCount(), 2);
    EXPECT_EQ(Form()->state->checkBits, 3u);

    // Bksp deletes the highlighted function and the box stays with the rest.
    PressSoftKey(kChooseSoftKey);
    ASSERT_NE(Box(), nullptr);
    SystemKey(kKeyBackspace);
    EXPECT_FALSE(IsFunction(u"f"));
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Rows(), u"g");
    // Shift+Bksp deletes the last one; the box closes and the key goes blank.
    SystemKey(kKeyShiftBackspace);
    EXPECT_FALSE(IsFunction(u"g"));
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(g_desktop->Focus(), Form());
    EXPECT_EQ(SoftKeyLabel(kChooseSoftKey), u"");
    EXPECT_GE(system->FindUserVar(u"seven"), 0) << "other variables stay";
    EXPECT_EQ(flashes, 0);
}

} // namespace
