/*
 * Runs setup forms whose changes go straight into the current app's live state, while resets copy
 * from its default image. BoundPageEvent serves numeric edits from a table of state offsets and
 * tests; the Num Setup and Zoom Factors callbacks handle their own chooser or check box and pass
 * the rest to it. The pages are static and shared between apps, so OpenNumSetup and OpenPlotSetup
 * set the app's layout, range function or page link before the form opens. A "Plot→" offer waits
 * in g_offer until its box is answered.
 */
#include "Tamsk/apps/graphing/graphing_setup.h"

#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form_menu.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"

namespace {

constexpr std::uint32_t kStringPlotSetup = 1352, kStringNumSetup = 1353, kStringZoomFactors = 749;
// Two-bit choices are read through the PlotOption shifts but written through these masks, so each
// mask must cover exactly the bits its shift selects.
constexpr std::uint32_t kCheckBits = 0xF, kCursorBits = 0x30, kMethodBits = 0xC0;

CApp *App() { return g_system ? g_system->currentApp : nullptr; }

std::uint32_t StateSize(CApp *app) { return app->Class().stateSize; }

// With defaults set, reads the app's default image instead of its live data. Without an app or a
// state block the result is zero, not undefined. State accessors count in 32-bit words, so byte
// offset 16 becomes index 4.
TBcdReal ReadReal(std::uint32_t offset, bool defaults)
{
    CApp *app = App();
    if (!app)
        return RealZero;
    const auto *state = static_cast<const std::uint8_t *>(defaults ? app->GetStaticStorage() : app->GetData());
    return state ? ReadStateReal(state, StateSize(app), int(offset / 4)) : RealZero;
}

void WriteReal(std::uint32_t offset, const TBcdReal &value)
{
    CApp *app = App();
    if (!app)
        return;
    WriteStateReal(static_cast<std::uint8_t *>(app->GetDataForWrite()), StateSize(app), int(offset / 4), value);
}

std::uint32_t ReadWord(std::uint32_t offset, bool defaults)
{
    CApp *app = App();
    if (!app)
        return 0;
    const auto *state = static_cast<const std::uint8_t *>(defaults ? app->GetStaticStorage() : app->GetData());
    return state ? ReadStateWord(state, StateSize(app), int(offset / 4)) : 0;
}

void WriteWord(std::uint32_t offset, std::uint32_t value)
{
    CApp *app = App();
    if (!app)
        return;
    WriteStateWord(static_cast<std::uint8_t *>(app->GetDataForWrite()), StateSize(app), int(offset / 4), value);
}

// Replaces the masked bits of the live options word and keeps the others: flags 0x35 with mask
// 0x30 and bits 0x10 give 0x15. Bits outside the mask are dropped, so callers may pass a whole
// default word.
void WriteFlagBits(std::uint32_t mask, std::uint32_t bits)
{
    const std::uint32_t flags = ReadWord(PlotHeadOptionsOffset, false);
    WriteWord(PlotHeadOptionsOffset, (flags & ~mask) | (bits & mask));
}

TDialogText Text(std::uint32_t id) { return {nullptr, id, nullptr}; }

TDialogEdit Edit(int x, int y, int width, std::uint32_t labelId, std::uint32_t promptId)
{
    return SetupEdit(x, y, width, Text(labelId), promptId);
}

TDialogCheck Check(int x, int y, int width, std::uint32_t labelId, std::uint32_t promptId)
{
    return SetupCheck(x, y, width, Text(labelId), promptId);
}

// Choosers built here carry prompt id 0; edits and check boxes get a prompt of their own.
TDialogChoose Choose(int x, int y, int width, std::uint32_t labelId, const TChooseItem *list)
{
    return SetupChoose(x, y, width, Text(labelId), 0, list);
}

// ---- Plot Setup page 2 -------------------------------------------------------------------

void LoadSecondPage(Cdialog *form)
{
    const std::uint32_t flags = ReadWord(PlotHeadOptionsOffset, false);
    form->state->checkBits = flags & kCheckBits;
    form->state->choices[0] = (flags >> PlotOptionCursorShift) & 3;
    // The page without the Method chooser has one choice, so the second slot is filled just when
    // the page has it.
    if (form->page->chooseCount > 1)
        form->state->choices[1] = (flags >> PlotOptionMethodShift) & 3;
    form->flags |= kFlagNeedsRepaint;
}

// Both variants are built once and returned by non-const reference, because OpenPlotSetup rewrites
// their previous link for each app.
TDialogPage &SecondPage(bool withMethod)
{
    // The choosers keep pointers to these lists, so the lists must live as long as the pages.
    static const TSetupFixedList<3> cursors({920, 921, 922});
    static const TSetupFixedList<3> methods({916, 917, 918});
    // The order matters: box i shows bit i of the options word, since the low four bits are copied
    // to checkBits unchanged.
    static const TDialogCheck checks[4] = {
        Check(94, 24, 62, 293, 627),
        Check(250, 24, 62, 294, 630),
        Check(94, 50, 62, 297, 628),
        Check(250, 50, 62, 923, 924),
    };
    static const TDialogChoose chooses[2] = {
        Choose(94, 76, 219, 919, &cursors.list),
        Choose(94, 102, 219, 914, &methods.list),
    };
    // A count of 1 leaves out the method chooser because it is last in the array; the cursor
    // chooser keeps index 0 in both variants.
    auto make = [](std::uint32_t chooseCount) -> TDialogPage {
        return SetupPage(dialog_page::kStatusRoom, kDialogCheck, PlotSetupSecondEvent, kStringPlotSetup)
            .Chooses(chooses, chooseCount)
            .Checks(checks);
    };
    static TDialogPage withChooser = make(2);
    static TDialogPage withoutMethod = make(1);
    return withMethod ? withChooser : withoutMethod;
}

// ---- Num Setup -----------------------------------------------------------------------------

constexpr std::uint32_t kStringNumStart = 298, kStringNumStep = 301;

// Page callbacks are plain functions with no app argument, so the layout and range function of the
// Num Setup opened last are held here.
TNumSetupLayout g_numLayout = {};
TPlotRangeFn g_plotRange = nullptr;

// What an open "Plot→" box copies when it is confirmed.
struct TPlotRangeOffer {
    // The values are kept from the time of the offer, so the answer writes the same numbers the
    // box displayed.
    TBcdReal start, step;
    std::uint32_t startOffset, stepOffset;
    int startField, stepField;
};
TPlotRangeOffer g_offer = {};

// Any result but 1 leaves state and form untouched. On 1 the state is written first, whether or
// not the owner is a form; the fields are refreshed when it is one.
int PlotRangeAnswered(Cwindow *owner, int result, int)
{
    if (result != 1)
        return 0;
    WriteReal(g_offer.startOffset, g_offer.start);
    WriteReal(g_offer.stepOffset, g_offer.step);
    if (auto *form = dynamic_cast<Cdialog *>(owner)) {
        form->SetFieldValue(g_offer.startField, g_offer.start);
        form->SetFieldValue(g_offer.stepField, g_offer.step);
        form->flags |= kFlagNeedsRepaint;
    }
    return 0;
}

void PlotRangeKey(const TMenuKey *, int)
{
    Cdialog *form = FocusedForm();
    // Both start undefined and are filled by the range function. The conditions below run in
    // order, so the offer is made just when a form has the focus and the function returned true;
    // any failure flashes.
    TBcdReal start = RealUndefined, step = RealUndefined;
    if (!form || !g_plotRange || !g_plotRange(start, step) ||
        !OfferPlotRangeToNumSetup(form, start, step, g_numLayout.startOffset, g_numLayout.stepOffset))
        FlashForbidden();
}

int NumSetupEvent(Cdialog *form, int code, void *value, int field)
{
    // Rebuilt on each event because the offsets differ from app to app. The start has test 0,
    // which accepts any real, so its message id of 0 is not used.
    const TSetupBinding bindings[3] = {
        {g_numLayout.startOffset, 0, 0},
        {g_numLayout.stepOffset, 1, StringNumStepPositive},
        {g_numLayout.zoomOffset, 2, StringNumZoomAboveOne},
    };
    // This can be static although the layout changes: its two functions look up
    // g_numLayout.typeOffset at each call.
    static const TNumTypeWord type = {
        [] { return ReadWord(g_numLayout.typeOffset, false); },
        [](std::uint32_t value) { WriteWord(g_numLayout.typeOffset, value); },
    };
    return NumSetupPageEvent(form, code, value, field, bindings, 3, type);
}

const TDialogPage &NumSetupPage(std::uint32_t helpId, bool withPlotKey)
{
    static const TSetupTextList<2> types([](CChoose2 *, int index) -> const char16_t * {
        return index == 0 ? u"Automatic" : u"BuildYourOwn";
    });
    static const TDialogEdit edits[3] = {
        Edit(94, 24, 219, 298, 299),
        Edit(94, 50, 219, 301, 302),
        Edit(94, 102, 219, 305, 306),
    };
    static const TDialogChoose chooses[1] = {Choose(94, 154, 219, 311, &types.list)};
    static TDialogPage page =
        SetupPage(dialog_page::kStatusRoom, kDialogEdit, NumSetupEvent, kStringNumSetup).Chooses(chooses).Edits(edits);
    // One page object serves all callers, so help and menu are set on every call; otherwise a page
    // opened without a range function would keep the previous caller's "Plot→" key.
    page.helpTopic = helpId;
    page.menu = withPlotKey ? &NumSetupPlotMenu<PlotRangeKey>() : nullptr;
    return page;
}

// ---- Zoom Factors --------------------------------------------------------------------------

int ZoomFactorsEvent(Cdialog *form, int code, void *value, int field)
{
    // Edit 0 is the x factor and edit 1 the y factor, stored 16 bytes further on. Both must be
    // above 1.
    static const TSetupBinding bindings[2] = {
        {PlotHeadZoomOffset, 2, StringXZoomAboveOne},
        {PlotHeadZoomOffset + 16, 2, StringYZoomAboveOne},
    };
    switch (code) {
    case kDialogInit:
        BoundPageEvent(form, code, value, field, bindings, 2);
        form->state->checkBits = (ReadWord(PlotHeadOptionsOffset, false) & PlotOptionRecentre) ? 1 : 0;
        return 0;
    case kDialogReset:
        BoundPageEvent(form, code, value, field, bindings, 2);
        // The whole default word is passed, but the mask lets just the recentre bit through, so
        // the options of Plot Setup's second page survive this reset.
        WriteFlagBits(PlotOptionRecentre, ReadWord(PlotHeadOptionsOffset, true));
        form->state->checkBits = (ReadWord(PlotHeadOptionsOffset, true) & PlotOptionRecentre) ? 1 : 0;
        return 0;
    case kDialogChanged:
        if (field == 0) {
            // For the check box, value is a flag rather than an address: non-null means checked.
            WriteFlagBits(PlotOptionRecentre, value ? PlotOptionRecentre : 0);
            return 1;
        }
        return BoundPageEvent(form, code, value, field, bindings, 2);
    case kDialogResetField:
        if (field == kDialogCheck * 256) {
            const bool on = (ReadWord(PlotHeadOptionsOffset, true) & PlotOptionRecentre) != 0;
            // The box is set directly in the form's state, so the stored bit and the repaint flag
            // have to be handled here too.
            form->state->checkBits = on ? 1 : 0;
            WriteFlagBits(PlotOptionRecentre, on ? PlotOptionRecentre : 0);
            form->flags |= kFlagNeedsRepaint;
            return 1;
        }
        return BoundPageEvent(form, code, value, field, bindings, 2);
    default:
        return BoundPageEvent(form, code, value, field, bindings, 2);
    }
}

bool ZoomFactorsClosed(Cdialog *form, bool accepted) { return Grapher::ApplySetupFormValue(form, accepted); }

} // namespace

// The limits themselves fail: 0 is refused by test 1, and 1 by test 2, which accepts 1.5. Any
// other test number accepts every value.
bool PassesSetupTest(const TBcdReal &value, int test)
{
    if (test == 1)
        return realv::Less(RealZero, value);
    if (test == 2)
        return realv::Less(RealOne, value);
    return true;
}

// Edit field i belongs to bindings[i], so the table must follow the page's edit order and count
// must not exceed its edits. The return value depends on the event: for a value check 0 refuses,
// while for a change or field reset 1 means handled.
int BoundPageEvent(Cdialog *form, int code, void *value, int field, const TSetupBinding *bindings, int count)
{
    // Edit codes start at 0x200, so 0x201 gives index 1, while a chooser's 0x100 gives a negative
    // index that the range checks reject.
    const int index = field - 0x200;
    switch (code) {
    case kDialogInit:
    case kDialogReset:
        for (int i = 0; i < count; ++i) {
            // On a reset the default goes into the live state first; the read below then shows
            // what is stored, by the same path as on opening.
            if (code == kDialogReset)
                WriteReal(bindings[i].offset, ReadReal(bindings[i].offset, true));
            form->SetFieldValue(i, ReadReal(bindings[i].offset, false));
        }
        return 0;
    case kDialogCheckValue:
        // A field outside the table, or a check without a value, is accepted, since there is no
        // test to apply.
        if (index < 0 || index >= count || !value)
            return 1;
        if (PassesSetupTest(*static_cast<const TBcdReal *>(value), bindings[index].test))
            return 1;
        // The message must be set before returning 0, so that the refusal has its reason with it.
        form->pendingMessage = bindings[index].messageId;
        return 0;
    case kDialogChanged:
        if (index < 0 || index >= count || !value)
            return 0;
        WriteReal(bindings[index].offset, *static_cast<const TBcdReal *>(value));
        return 1;
    case kDialogResetField: {
        const int edit = field - kDialogEdit * 256;
        if (edit < 0 || edit >= count)
            return 0;
        // A single field's reset updates state and display together and leaves the other bindings
        // alone.
        const TBcdReal original = ReadReal(bindings[edit].offset, true);
        WriteReal(bindings[edit].offset, original);
        form->SetFieldValue(edit, original);
        return 1;
    }
    default:
        return 0;
    }
}

// Handles the chooser itself and forwards everything else to BoundPageEvent. The type is reduced
// to 0 or 1 both when shown and when stored, so any nonzero word appears as the second entry.
int NumSetupPageEvent(Cdialog *form, int code, void *value, int field, const TSetupBinding *bindings, int count,
                      const TNumTypeWord &type)
{
    switch (code) {
    case kDialogInit:
        BoundPageEvent(form, code, value, field, bindings, count);
        form->state->choices[0] = type.read() ? 1 : 0;
        return 0;
    case kDialogReset:
        // The type goes back to 0 (Automatic) whatever the default image holds, whereas the edits
        // take their values from that image.
        type.write(0);
        BoundPageEvent(form, code, value, field, bindings, count);
        form->state->choices[0] = 0;
        return 0;
    case kDialogChanged:
        if (field == kDialogChoose * 256) {
            // The chosen index travels inside the pointer argument itself; it must be converted,
            // not dereferenced.
            type.write(std::uint32_t(reinterpret_cast<std::intptr_t>(value)) ? 1 : 0);
            return 1;
        }
        return BoundPageEvent(form, code, value, field, bindings, count);
    case kDialogResetField:
        if (field == kDialogChoose * 256) {
            form->SetChoice(0);
            return 1;
        }
        return BoundPageEvent(form, code, value, field, bindings, count);
    default:
        return BoundPageEvent(form, code, value, field, bindings, count);
    }
}

TMenuDef NumSetupMenuWith(const TMenuKey &plotKey)
{
    TMenuDef menu = FormMenu();
    // Index 4 is the fifth key. The menu stores the key's address, so plotKey must outlive the
    // menu; NumSetupPlotMenu keeps both static for this reason.
    menu.keys[4] = &plotKey;
    return menu;
}

int PlotSetupSecondEvent(Cdialog *form, int code, void *value, int field)
{
    const std::uint32_t defaults = ReadWord(PlotHeadOptionsOffset, true);
    switch (code) {
    case kDialogInit:
        LoadSecondPage(form);
        return 0;
    case kDialogReset:
        // Only the bits of the page's own kind of field go back.
        WriteFlagBits(kCheckBits, defaults);
        LoadSecondPage(form);
        return 0;
    case kDialogChanged:
        if (field == 0x100 || field == 0x101) {
            // The choice arrives as a number in the pointer argument, and & 3 limits it to the two
            // bits it has in the options word.
            const std::uint32_t choice = std::uint32_t(reinterpret_cast<std::intptr_t>(value)) & 3;
            if (field == 0x100)
                WriteFlagBits(kCursorBits, choice << PlotOptionCursorShift);
            else
                WriteFlagBits(kMethodBits, choice << PlotOptionMethodShift);
            return 1;
        }
        if (field >= 0 && field < 4) {
            // All four decoration bits are stored at once from the form's state, so checkBits must
            // already include the change when this event arrives.
            WriteFlagBits(kCheckBits, form->state->checkBits);
            return 1;
        }
        return 0;
    case kDialogResetField: {
        const int kind = field / 256, index = field % 256;
        if (kind == kDialogChoose && (index == 0 || index == 1)) {
            const int shift = index == 0 ? PlotOptionCursorShift : PlotOptionMethodShift;
            // The default choice is taken from the same two bits that LoadSecondPage reads, but
            // out of the default image.
            form->SetChoice((defaults >> shift) & 3);
            return 1;
        }
        if (kind == kDialogCheck && index >= 0 && index < 4) {
            const std::uint32_t bit = 1u << index;
            // The XOR finds boxes that differ from their default: with checkBits 0101 and default
            // bits 0001, box 2 differs and is changed, while box 0 is left as it is.
            if ((form->state->checkBits ^ defaults) & bit)
                form->SetCheck(-1);
            return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

const TDialogPage &PlotSetupSecondPage(bool withMethod) { return SecondPage(withMethod); }

// The link is redirected on every opening because apps share the second pages; a first page
// followed by some other page is opened unchanged. Casting away const is valid here, as the shared
// pages are non-const objects.
Cdialog *OpenPlotSetup(const TDialogPage &firstPage)
{
    if (!App() || !g_desktop)
        return nullptr;
    // The shared second page goes back to this app's first page.
    if (firstPage.next == &SecondPage(true) || firstPage.next == &SecondPage(false))
        const_cast<TDialogPage *>(firstPage.next)->previous = &firstPage;
    return OpenSetupForm(firstPage);
}

Cdialog *OpenNumSetup(const TNumSetupLayout &layout, std::uint32_t helpId, TPlotRangeFn plotRange)
{
    if (!App() || !g_desktop)
        return nullptr;
    // Both globals must be set before the form opens, because its events read their offsets from
    // them. Opening another Num Setup replaces them.
    g_numLayout = layout;
    g_plotRange = plotRange;
    // A null range function gives a page without the "Plot→" key.
    return OpenSetupForm(NumSetupPage(helpId, plotRange != nullptr));
}

Cdialog *OpenSetupForm(const TDialogPage &page)
{
    if (!g_desktop)
        return nullptr;
    Cdialog *form = OpenDialog(&page, 0);
    // The current view window and the focus change just when a form was created, so a failed
    // opening leaves the present view in place.
    if (form) {
        SetCurrentViewWindow(form);
        g_desktop->SetFocus(form);
    }
    return form;
}

const TDialogPage &ZoomFactorsPage()
{
    static const TDialogEdit edits[2] = {
        Edit(94, 24, 219, 750, 754),
        Edit(94, 46, 219, 752, 755),
    };
    static const TDialogCheck checks[1] = {Check(94, 68, 219, 757, 756)};
    static const TDialogPage page = SetupPage(dialog_page::kModal, kDialogEdit, ZoomFactorsEvent, kStringZoomFactors)
                                        .Checks(checks)
                                        .Edits(edits)
                                        .Closes(ZoomFactorsClosed);
    return page;
}

const char16_t *SetupPageTitle(Cdialog *form, std::uint32_t userData, char16_t *buffer, int room)
{
    return FormatViewTitle(form, userData, buffer, room);
}

void PlotRangeOfferText(const TBcdReal &start, const TBcdReal &step, char16_t (&text)[100])
{
    // The limit is one less than the array's 100 units, which leaves the last for the terminating
    // zero.
    TTextBuilder out(text, 99);
    out.AppendText(UiString(kStringNumStart));
    out.AppendText(u": ");
    out.AppendReal(&start);
    out.AppendText(u"\n");
    out.AppendText(UiString(kStringNumStep));
    out.AppendText(u": ");
    out.AppendReal(&step);
}

bool OfferPlotRangeToNumSetup(Cdialog *form, const TBcdReal &start, const TBcdReal &step, std::uint32_t startOffset,
                              std::uint32_t stepOffset, int startField, int stepField)
{
    // A table needs a defined start and a step above 0.
    if (!form || !App() || start.kind == KindUndefined || !PassesSetupTest(step, 1))
        return false;
    char16_t text[100] = {};
    PlotRangeOfferText(start, step, text);
    // Filled before the box opens, since PlotRangeAnswered takes its values, offsets and field
    // numbers from here. A refused start or step returns earlier and leaves the previous offer as
    // it was.
    g_offer = {start, step, startOffset, stepOffset, startField, stepField};
    if (g_desktop && g_desktop->Focus() != form)
        g_desktop->SetFocus(form);
    // True means that the box opened, not that the user confirmed it; the state changes later, in
    // PlotRangeAnswered.
    return CMessageBoxNew(text, nullptr, PlotRangeAnswered, true) != nullptr;
}
