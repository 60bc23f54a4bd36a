/*
 * Opens a plot view's choosers and input forms, acts on their results, and reads and writes option
 * bits in the current app's state. RunMenuCommand finds a command's record, checks that it may
 * open, and hands its list to a choose box; ChooserEvent then takes the box's events, finds the
 * same record again through the id kept in the view, and calls its handlers. OpenSetupForm opens a
 * form page, whose closing ends in ApplySetupFormValue. Box and form callbacks that get no view
 * pointer look up the current view and cope with there being none.
 */
#include "Tamsk/plot/view/plot_menus.h"

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/tools/plot_tools.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"

#include <algorithm>

namespace {

constexpr int kMenuLabelChars = 40;

Grapher *View() { return GetCurrentGrapher(); }

// ---- the second curve of the signed area: the other curves, then the x axis ------------

char16_t g_rowText[kMenuLabelChars + 1];

// Every row is written into the one g_rowText buffer, so a returned text holds only until the next
// call.
const char16_t *SecondCurveText(CChoose2 *, int index)
{
    // Emptied first, so that without a view the row is blank instead of showing the text of an
    // earlier row.
    g_rowText[0] = 0;
    Grapher *view = View();
    if (!view)
        return g_rowText;
    const int others = std::max(view->curves.loaded - 1, 0);
    TTextBuilder out(g_rowText, kMenuLabelChars);
    if (index >= others) {
        out.AppendText(PlotToolString(StringXAxis));
        return g_rowText;
    }
    const int current = view->GetCurrentCurve();
    // Row numbers skip the current curve. With four curves loaded and curve 1 current, rows 0, 1
    // and 2 name curves 0, 2 and 3, and row 3 is the x axis.
    view->CurveLabel(index < current ? index : index + 1, out);
    return g_rowText;
}

const TChooseItem *SecondCurveRow(CChoose2 *, int)
{
    // One record serves every index, since the text callback is given the row number itself. It is
    // static because the caller gets a pointer to it.
    static const TChooseItem row = CallbackTextRow(SecondCurveText);
    return &row;
}

int SecondCurveCount(CChoose2 *, const TChooseItem *)
{
    const Grapher *view = View();
    // The extra row is the x axis, so the count is at least 1 even with no view or a single curve.
    // It must agree with the row split in SecondCurveText.
    return view ? std::max(view->curves.loaded - 1, 0) + 1 : 1;
}

const TChooseItem *SecondCurveItems(Grapher *)
{
    static const TChooseItem list = CallbackList(ChooseWord(kChooseList, 0), SecondCurveRow, SecondCurveCount);
    return &list;
}

// Runs both for a choice and for a chooser closed without one; the flag passes that difference on.
void SecondCurveDone(Grapher *view, int row, bool selected) { view->ChooseSecondCurve(row, selected); }

bool InSignedArea(Grapher *view) { return view->ModeIndex() == PlotModeSignedArea; }

// ---- font size -----------------------------------------------------------------------

const TChooseItem kSmall = {ChooseWord(kChooseFixedEntry, 1087)};
const TChooseItem kMedium = {ChooseWord(kChooseFixedEntry, 1086)};
const TChooseItem kLarge = {ChooseWord(kChooseFixedEntry, 1085)};
// The order is the size number: the chosen row goes unchanged to SetTableFontSize, and
// GetTableFontSize gives the row to mark. Small is 0, medium 1 and large 2.
const TChooseItem *const kFontRows[3] = {&kSmall, &kMedium, &kLarge};

const TChooseItem *FontItems(Grapher *)
{
    // Built once, on the first call, and kept, because the chooser works from a pointer to it. The
    // count has to follow the length of kFontRows.
    static const TChooseItem list = [] {
        TChooseItem l;
        l.word = ChooseWord(kChooseList, StringFontSize, choose_word::kTitle);
        l.sub.items = kFontRows;
        l.count = 3;
        return l;
    }();
    return &list;
}

// A negative size keeps the font chooser from opening at all.
bool HasTable(Grapher *view) { return view->GetTableFontSize() >= 0; }

int FontHighlight(Grapher *view, bool &checked)
{
    checked = true;
    return view->GetTableFontSize();
}

void FontChosen(Grapher *view, int row, bool selected)
{
    if (selected)
        view->SetTableFontSize(row);
}

// ---- zoom and views: the apps' and the system's lists -----------------------------

const TChooseItem *ZoomItems(Grapher *view) { return view->GetZoomMenu(); }
bool HasZoomMenu(Grapher *view) { return view->GetZoomMenu() != nullptr; }

// Called as the record's preOpen, so the flags are set before RunMenuCommand fetches the list to
// open. Undo needs a kept previous window and a view without a second sketch.
void PrepareZoom(Grapher *view)
{
    view->toolState.zoomUndo = !view->secondarySketch && view->PlotState().HasPreviousWindow();
    view->toolState.zoomOptions = 0;
}

const TChooseItem *ViewItems(Grapher *view) { return view->GetViewsMenu(); }
bool HasViewsMenu(Grapher *view) { return view->GetViewsMenu() != nullptr; }

// These records are filled by position: items, member, plain, done, enabled, precondition,
// highlight, plainHighlight, secondRow, preOpen. A field inserted into TMenuCommand shifts the
// entries of all four. This one has no choice handler, so on a choice ChooserEvent only closes and
// forgets the box.
const Grapher::TMenuCommand kZoomCommand = {ZoomItems, nullptr, nullptr, nullptr, HasZoomMenu,
                                            nullptr,   nullptr, nullptr, nullptr, PrepareZoom};
const Grapher::TMenuCommand kFontCommand = {FontItems, nullptr,       nullptr, FontChosen, HasTable,
                                            nullptr,   FontHighlight, nullptr, nullptr,    nullptr};
const Grapher::TMenuCommand kPlotViewsCommand = {ViewItems, nullptr, nullptr, nullptr, HasViewsMenu,
                                                 nullptr,   nullptr, nullptr, nullptr, nullptr};
const Grapher::TMenuCommand kSecondCurveCommand = {SecondCurveItems, nullptr, nullptr, SecondCurveDone, InSignedArea,
                                                   nullptr,          nullptr, nullptr, nullptr,         nullptr};

// ---- form pages ----------------------------------------------------------------------

const char16_t *PageTitle(Cdialog *, std::uint32_t userData, char16_t *, int) { return PlotToolString(userData); }

// The answer false means that the form has already been deleted.
bool FormClosed(Cdialog *form, bool accepted) { return Grapher::ApplySetupFormValue(form, accepted); }

const char16_t *VariableLabel(const TDialogText *, Cdialog *, int)
{
    const Grapher *view = View();
    return view ? view->GetIndependentVarName() : u"X";
}

int GoToEvent(Cdialog *form, int code, void *, int)
{
    const Grapher *view = View();
    // The field starts with the cursor's x from the shared plot state.
    if (code == kDialogInit && form && view)
        form->SetFieldValue(0, view->PlotState().cursorX);
    return 0;
}

const TDialogEdit kGoToEdits[1] = {
    {100, 40, 160, nullptr, 0, nullptr, {}, dialog_edit::kNumeric, 0, {VariableLabel, 0, nullptr}, nullptr},
};
const TDialogPage kGoToPage = {
    dialog_page::kModal | dialog_page::kCommitAccepts,
    0, nullptr, 0, nullptr, 0, nullptr, 1, kGoToEdits, kDialogEdit, 0, nullptr, nullptr,
    FormClosed, GoToEvent, StringGoTo, PageTitle};

// State is addressed in 32-bit words, so the byte offset is divided by four.
constexpr int kZoomWord = int(PlotHeadZoomOffset / 4);

int ZoomFactorsEvent(Cdialog *form, int code, void *value, int field)
{
    if (code == kDialogInit && form) {
        const TPlotAppHead head = ReadPlotAppHead();
        form->SetFieldValue(0, head.xZoom);
        form->SetFieldValue(1, head.yZoom);
        return 0;
    }
    // Applies to both fields: the answer is 1 only for a factor that IsPositiveReal accepts.
    if (code == kDialogCheckValue && value)
        return IsPositiveReal(*static_cast<const TBcdReal *>(value)) ? 1 : 0;
    // A changed factor goes straight into the app's state, which is why ApplySetupFormValue reads
    // no value for this page.
    if (code == kDialogChanged && value && g_system && g_system->currentApp) {
        const int index = field - 0x200;
        CApp *app = g_system->currentApp;
        // Other field numbers are ignored, and so is an app whose state is too small to hold the
        // plot head.
        if (index < 0 || index > 1 || app->Class().stateSize < PlotHeadBytes)
            return 0;
        auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
        // A real fills four words. Field 0x200 gives index 0 and writes X at kZoomWord; field
        // 0x201 gives index 1 and writes Y at kZoomWord + 4.
        WriteStateReal(state, app->Class().stateSize, kZoomWord + 4 * index, *static_cast<const TBcdReal *>(value));
        return 1;
    }
    return 0;
}

const TDialogEdit kZoomEdits[2] = {
    {100, 40, 160, nullptr, 0, nullptr, {}, dialog_edit::kNumeric, 0, {nullptr, 0, u"X Zoom"}, nullptr},
    {100, 70, 160, nullptr, 0, nullptr, {}, dialog_edit::kNumeric, 0, {nullptr, 0, u"Y Zoom"}, nullptr},
};
const TDialogPage kZoomFactorsPage = {
    dialog_page::kModal,
    0, nullptr, 0, nullptr, 0, nullptr, 2, kZoomEdits, kDialogEdit, 0, nullptr, nullptr,
    FormClosed, ZoomFactorsEvent, StringZoomFactors, PageTitle};

} // namespace

TChooseItem CallbackTextRow(TChooseTextFn text)
{
    TChooseItem row;
    row.InitCallbackTextItem();
    row.sub.text = text;
    return row;
}

TChooseItem CallbackList(std::uint32_t word, TChooseItemFn row, TChooseCountFn count)
{
    TChooseItem list;
    list.word = word;
    list.getter.item = row;
    list.countGetter = count;
    return list;
}

// ---- commands ----------------------------------------------------------------------------

const Grapher::TMenuCommand *Grapher::GetMenuCommand(int id) const
{
    switch (id) {
    case PlotCommandZoom:
        return &kZoomCommand;
    case PlotCommandAutoscale:
        return &AutoscaleCommand();
    case PlotCommandFontSize:
        return &kFontCommand;
    case PlotCommandViews:
        return &kPlotViewsCommand;
    case PlotCommandSecondCurve:
        return &kSecondCurveCommand;
    // RunMenuCommand refuses an id without a record, and ChooserEvent ignores events while the
    // view holds such an id.
    default:
        return nullptr;
    }
}

void Grapher::CurveLabel(int k, TTextBuilder &out) const
{
    const TCurveSet &set = curves;
    // For a curve that is not loaded, or a set without a naming function, nothing is appended to
    // out.
    if (k < 0 || k >= set.loaded || !set.ops || !set.ops->curveName)
        return;
    set.ops->curveName(set.CurveIndex(k), 0, out);
}

bool Grapher::RunMenuCommand(int id, int placement)
{
    const TMenuCommand *command = GetMenuCommand(id);
    // Nothing in the view has changed yet at this point, so a refusal needs no undoing.
    if (!command || (command->enabled && !command->enabled(this)) ||
        (command->precondition && !command->precondition())) {
        FlashForbidden();
        return false;
    }
    // Must come before the list is fetched, because the hook may set state that the list depends
    // on.
    if (command->preOpen)
        command->preOpen(this);
    const TChooseItem *items = command->items ? command->items(this) : nullptr;
    if (!items) {
        FlashForbidden();
        return false;
    }
    FreezeCaption(this);
    int selection = command->secondRow ? command->secondRow(this) : 0;
    // A negative row means no preference and becomes the first row.
    if (selection < 0)
        selection = 0;
    if (g_system)
        g_system->menu.keyColour = nullptr;
    // ChooserEvent finds its record through m_command, so the id has to be in place before the box
    // can send its first event.
    m_command = id;
    m_placement = placement;
    m_chooserSelected = false;
    m_chooser = nullptr;
    CChoose2 *box = OpenChooseBox(items, placement, ChooserEvent, selection, nullptr, 0u);
    if (!box) {
        ForgetChooser();
        return false;
    }
    m_chooser = box;
    // The serial goes with the pointer so that OpenCommand can tell this box from a later one at
    // the same address.
    m_chooserSerial = box->Serial();
    return true;
}

int Grapher::ChooserEvent(CChoose2 *box, int code, std::intptr_t argument)
{
    Grapher *view = View();
    // The record is fetched once, here, and stays usable after ForgetChooser has cleared the
    // view's chooser fields.
    const TMenuCommand *command = view ? view->GetMenuCommand(view->m_command) : nullptr;
    if (!command)
        return 1;
    switch (code) {
    case kChooseEventChoose: {
        const TChooseItem *entry = box->GetCurrentItem();
        if (entry && entry->IsList())
            return 1;   // the sub-list opens instead
        const int row = box->Selection();
        // Set before the box closes, so that a closing event raised by CloseWithParents does not
        // also report a close without a choice. The row is read earlier still, while the box is
        // open.
        view->m_chooserSelected = true;
        box->CloseWithParents();
        // The chooser is forgotten before the handlers run, so a handler can open another one
        // without its fields being cleared afterwards.
        view->ForgetChooser();
        if (command->member)
            (view->*command->member)(row);
        if (command->plain)
            command->plain(row);
        if (command->done)
            command->done(view, row, true);
        return 0;
    }
    case kChooseEventClosing:
        // A closing event with a nonzero argument changes nothing in the view.
        if (argument != 0)
            return 1;
        if (!view->m_chooserSelected) {
            // As with a choice, the row is read and the chooser forgotten before the handler is
            // called.
            const int row = box->Selection();
            view->ForgetChooser();
            if (command->done)
                command->done(view, row, false);
        }
        return 1;
    case kChooseEventOpened: {
        bool checked = false;
        int row = -1;
        if (command->highlight)
            row = command->highlight(view, checked);
        else if (command->plainHighlight)
            row = command->plainHighlight(checked);
        // A row outside the list is neither marked nor checked, so a highlight handler may answer
        // -1 or a number the current list does not reach.
        if (row >= 0 && row < box->Count()) {
            box->SetMarkedRow(row);
            if (checked)
                box->CheckRow(row);
        }
        if (command->secondRow) {
            // Asked again once the box is open. Here a negative or too large row leaves the
            // selection as it is.
            const int second = command->secondRow(view);
            if (second >= 0 && second < box->Count())
                box->SetSelection(second);
        }
        return 1;
    }
    default:
        return 1;
    }
}

int Grapher::OpenCommand() const
{
    // A stored id is not enough: the box may be gone already, so its pointer and serial are
    // checked too.
    if (!m_command || !m_chooser || !CChoose2::IsLive(m_chooser, m_chooserSerial))
        return 0;
    return m_command;
}

int Grapher::OpenFormPage() const { return m_form ? m_formPage : 0; }

// ---- forms ---------------------------------------------------------------------------------

const TDialogPage *Grapher::GetSetupForm(int page) const
{
    switch (page) {
    case PlotPageZoomFactors:
        return &kZoomFactorsPage;
    case PlotPageGoTo:
        return &kGoToPage;
    default:
        return nullptr;
    }
}

Cdialog *Grapher::OpenSetupForm(int page)
{
    const TDialogPage *first = GetSetupForm(page);
    if (!first)
        return nullptr;
    FreezeCaption(this);
    if (g_system)
        g_system->menu.keyColour = nullptr;
    // The view's form fields are set only when OpenDialog returns, so a page handler running
    // inside it still sees the old ones. A failed opening leaves page 0.
    Cdialog *form = OpenDialog(first, 0);
    m_form = form;
    m_formPage = form ? page : 0;
    return form;
}

bool Grapher::ApplySetupFormValue(Cdialog *form, bool commit)
{
    Grapher *view = View();
    // Without a view the form is left undeleted, and true says so.
    if (!view)
        return true;
    const int page = view->m_formPage;
    // Page and value are read while the form and its fields still exist. Undefined stands for
    // nothing to move to: the form was cancelled, or it was the zoom factors page.
    const TBcdReal value = commit && page != PlotPageZoomFactors ? form->GetFieldReal(0) : RealUndefined;
    view->ForgetForm();
    // The form goes first, giving back its menu and the picture under it;
    // the trace, caption and menu below are then the ones that stay.
    delete form;
    if (value.kind != KindUndefined && view->primarySketch)
        view->primarySketch->MoveToValue(value);
    if (page == PlotPageGoTo && view->caption && view->ModeIndex() != PlotModeSignedArea)
        view->ShowCaption();
    // The signed area shows its own menu where the other modes get their caption back.
    if (view->ModeIndex() == PlotModeSignedArea)
        ShowSignedAreaMenu(view);
    if (g_system)
        g_system->menu.keyColour = Grapher::MenuKeyColour;
    // Freed above: the closing form has nothing left to delete.
    return false;
}

// ---- option variables ---------------------------------------------------------------------

TVexaObj *GetPlotOptionVar(const TBuiltinDesc *desc, TVexaObj **, int)
{
    const std::uint32_t mask = std::uint32_t(desc->parameter);
    // A zero mask has no lowest bit, so the search below would never find one.
    if (!mask)
        return ErrorObject(ErrInvalidInput);
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    // With mask 0x30 and options 0x65 the masked bits are 0x20, the shift is 4, and the result is
    // 2.
    return NewRealFromInt(std::int32_t((ReadPlotAppHead().options & mask) >> shift), false);
}

TVexaObj *SetPlotOptionVar(const TBuiltinDesc *desc, TVexaObj *value, TVexaObj **, int)
{
    const std::uint32_t mask = std::uint32_t(desc->parameter);
    TBcdReal x{};
    if (!value || !GetRealValue(value, &x))
        return ErrorObject(ErrBadArgumentType);
    // Tested before the range, so 2.5 is an invalid input while 3 is out of bounds.
    if (!realv::IsFinite(x) || !IsIntegerReal(&x))
        return ErrorObject(ErrInvalidInput);
    if (realv::Less(x, RealZero) || realv::Less(realv::Int(2), x))
        return ErrorObject(ErrOutOfBounds);
    // Only 0, 1 and 2 get this far, so the conversion cannot overflow.
    const std::int64_t n = RealToInt64(&x);
    CApp *app = g_system ? g_system->currentApp : nullptr;
    if (!app || !mask || app->Class().stateSize < PlotHeadBytes)
        return ErrorObject(ErrInvalidInput);
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    // Write access is taken only after every check, so a refused value leaves the state untouched.
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    const int word = int(PlotHeadOptionsOffset / 4);
    const std::uint32_t size = app->Class().stateSize;
    const std::uint32_t options = ReadStateWord(state, size, word);
    // Only the masked bits change. With mask 0xC0, options 0x65 and n 2, the shift is 6: 0x25 is
    // kept, 0x80 is added, and 0xA5 is stored. The outer mask keeps a value too wide for its field
    // out of the neighbouring bits.
    WriteStateWord(state, size, word, (options & ~mask) | ((std::uint32_t(n) << shift) & mask));
    return value;
}
