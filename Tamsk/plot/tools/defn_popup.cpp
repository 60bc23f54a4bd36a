/*
 * Shows the current curve's definition in a popup over the plot, where it can be edited, stored
 * and given another colour. The view holds the popup while it is in the popup's mode, and the soft
 * keys, which carry no pointer, find the editor through the current view. The editor is either
 * viewing or editing, with a selection possible while editing, and has a menu for each. Accept
 * parses and stores the text, while Cancel puts the stored definition back. Closing deletes popup
 * and editor together, so an editor method must not touch its members after it.
 */
#include "Tamsk/plot/tools/defn_popup.h"

#include "Tamsk/eqw/editing/eqw_copy.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/tools/defn_label_box.h"
#include "Tamsk/plot/curves/object_refs.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/plot/view/plot_own_texts.h"
#include "Tamsk/plot/view/plot_view_windows.h"
#include "Tamsk/plot/sketch/sketch.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/entry_painters.h"
#include "Tamsk/ui/lists/palette_cell.h"
#include "Tamsk/ui/popups/colour_picker.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <new>
#include <utility>

namespace {

constexpr int kShiftBackspace = 70;
// While viewing, this key copies the definition's text to the clipboard; while editing, it starts
// a selection.
constexpr int kShiftView = 60;
// The global menu keys the editor opens: Vars, Math, Templ, Shift+Menu,
// the character key, Shift+Templ, Shift+9 and the relations key.
constexpr int kMenuKeys[] = {14, 15, 16, 64, 65, 67, 85, 90};

constexpr TPlotOwnText kOwnTexts[] = {
    {StringTraceKey, u"Trace"},
    {StringTraceKeyOn, u"Trace•"},
    {StringFoldPopup, u"↧"},
};

const char16_t *PopupString(std::uint32_t id) { return PlotStringOr(id, kOwnTexts); }

// Null when there is no current view, when the view is not in the popup's mode, or when the editor
// could not be allocated. Callers test for it.
CPopupDefn::CEqwin *OpenEditor()
{
    Grapher *view = GetCurrentGrapher();
    CPopupDefn *popup = view ? DefinitionPopupOf(view) : nullptr;
    return popup ? popup->Editor() : nullptr;
}

// The loaded curve the popup shows, as the app's curve index (-1: none).
int CurrentCurveIndex(const Grapher *view)
{
    const int k = view->GetCurrentCurve();
    return k >= 0 && k < view->curves.loaded ? view->curves.CurveIndex(k) : -1;
}

// Null when no loaded curve is current or when the curve set has no way to give a definition
// object.
TVexaObj *CurrentDefinition(const Grapher *view)
{
    const int curve = CurrentCurveIndex(view);
    const TCurveSetOps *ops = view->curves.ops;
    return curve >= 0 && ops && ops->definitionObject ? ops->definitionObject(curve, 0) : nullptr;
}

// ---- soft keys ---------------------------------------------------------------------

void EditKey(const TMenuKey *, int)
{
    if (CPopupDefn::CEqwin *editor = OpenEditor())
        editor->BeginEdit();
}

const char16_t *TraceLabel(const TMenuKey *)
{
    const Grapher *view = GetCurrentGrapher();
    return PopupString(view && view->Trace() ? StringTraceKeyOn : StringTraceKey);
}

// The view's trace chooser, under soft key 2.
void TraceKey(const TMenuKey *, int)
{
    if (Grapher *view = GetCurrentGrapher())
        view->RunMenuCommand(DefnPopupTraceCommand, 2);
}

const char16_t *FoldLabel(const TMenuKey *) { return PopupString(StringFoldPopup); }

void FoldKey(const TMenuKey *, int)
{
    if (Grapher *view = GetCurrentGrapher())
        CloseDefinitionPopup(view);
}

void MenuKey(const TMenuKey *, int)
{
    if (Grapher *view = GetCurrentGrapher()) {
        // The popup goes first, so the app menu opens with the view already out of the popup's
        // mode.
        CloseDefinitionPopup(view);
        view->ShowAppMenu();
    }
}

void RelationsKey(const TMenuKey *, int)
{
    if (UiServices().openRelationsPalette)
        UiServices().openRelationsPalette();
}

void CancelKey(const TMenuKey *, int)
{
    if (CPopupDefn::CEqwin *editor = OpenEditor())
        editor->Cancel();
}

void OkKey(const TMenuKey *, int)
{
    if (CPopupDefn::CEqwin *editor = OpenEditor())
        editor->Accept();
}

// The index is the key's position in kSelectionMenu, and SelectionKey switches on it. Moving a key
// in that menu means changing the cases there too.
void SelectionAction(const TMenuKey *, int index)
{
    if (CPopupDefn::CEqwin *editor = OpenEditor())
        editor->SelectionKey(index);
}

const TMenuKey kEditKey = {nullptr, StringEdit, {}, EditKey, nullptr};
const TMenuKey kTraceKey = {TraceLabel, 0, {}, TraceKey, nullptr};
const TMenuKey kFoldKey = {FoldLabel, 0, {}, FoldKey, nullptr};
const TMenuKey kMenuKey = {nullptr, StringMenuKey, {}, MenuKey, nullptr};
const TMenuDef kPopupMenu = {{&kEditKey, &kTraceKey, nullptr, nullptr, &kFoldKey, &kMenuKey}, 0, nullptr};

const TMenuKey kEqualsKey = {nullptr, 0, u"=", nullptr, nullptr};
const TMenuKey kRelationsKey = {nullptr, 0, u"≤,≥,≠", RelationsKey, nullptr};
const TMenuKey kXKey = {nullptr, 0, u"X", nullptr, nullptr};
const TMenuKey kYKey = {nullptr, 0, u"Y", nullptr, nullptr};
const TMenuKey kDefnCancelKey = {nullptr, kStringCancel, {}, CancelKey, nullptr};
const TMenuKey kDefnOkKey = {nullptr, kStringOk, {}, OkKey, nullptr};
const TMenuDef kEditMenu = {{&kEqualsKey, &kRelationsKey, &kXKey, &kYKey, &kDefnCancelKey, &kDefnOkKey}, 0, nullptr};

const TMenuKey kBeginKey = {nullptr, 556, {}, SelectionAction, nullptr};
const TMenuKey kEndKey = {nullptr, 402, {}, SelectionAction, nullptr};
const TMenuKey kAllKey = {nullptr, 434, {}, SelectionAction, nullptr};
const TMenuKey kCutKey = {nullptr, 1408, {}, SelectionAction, nullptr};
const TMenuKey kCopyKey = {nullptr, 86, {}, SelectionAction, nullptr};
// Position 2 is empty, which is why SelectionKey has no case 2.
const TMenuDef kSelectionMenu = {{&kBeginKey, &kEndKey, nullptr, &kAllKey, &kCutKey, &kCopyKey}, 0, nullptr};

// ---- the colour chooser -------------------------------------------------------------------

constexpr int kColourCells = CurvePaletteSize + 1;
constexpr int kColourCell = 35;

// The grid of the colour dropdown: one swatch for each palette colour, then a last cell that opens
// the colour picker. The items point into the object itself, so a copy would still refer to the
// cells of the original.
struct TColourGrid {
    TChooseItem cells[kColourCells];
    const TChooseItem *pointers[kColourCells];
    TChooseItem grid;

    TColourGrid()
    {
        for (int i = 0; i < kColourCells; ++i) {
            TChooseItem &cell = cells[i];
            cell.word = ChooseWord(kChooseGridCell, 0);
            // Index CurvePaletteSize is the picker cell; ColourChosen and OpenColourChooser count
            // on it being the last.
            cell.handlers = i < CurvePaletteSize ? &ColourSwatchHandlers : &PaletteCellHandlers;
            cell.getter.colour = i < CurvePaletteSize ? CurvePalette[i] : 0;
            pointers[i] = &cell;
        }
        grid.word = ChooseWord(kChooseGrid, 0);
        grid.sub.items = pointers;
        grid.count = kColourCells;
        grid.columns = 3;
        grid.rows = 3;
        grid.cellWidth = grid.cellHeight = kColourCell;
    }
};

const TColourGrid &ColourGrid()
{
    // Built at first use and kept until the program ends, since the dropdown gets a pointer to the
    // grid.
    static const TColourGrid grid;
    return grid;
}

// Looks the editor up afresh, because the popup may be gone by the time the picker answers. A
// cancelled pick passes through here too and is turned away by ChooseCurveColour.
void PickedColour(std::uint16_t colour, std::intptr_t)
{
    if (CPopupDefn::CEqwin *editor = OpenEditor())
        editor->ChooseColour(colour);
}

int ColourChosen(CChoose2 *box, int code, std::intptr_t argument)
{
    // Events other than a choice go back unchanged.
    if (code != kChooseEventChoose)
        return code;
    const int row = int(argument);
    // The dropdown is closed before the colour is stored or the picker opens; the row was read
    // from the argument beforehand.
    box->CloseWithParents();
    CPopupDefn::CEqwin *editor = OpenEditor();
    if (!editor)
        return 0;
    if (row >= 0 && row < CurvePaletteSize) {
        editor->ChooseColour(CurvePalette[row]);
    } else if (row == CurvePaletteSize && g_desktop) {
        const Grapher *view = editor->View();
        const int curve = CurrentCurveIndex(view);
        const TCurveSetOps *ops = view->curves.ops;
        // The picker starts from the curve's present colour, or from black when there is none to
        // read.
        const std::uint32_t current = curve >= 0 && ops && ops->colour ? ops->colour(curve, 0) : 0;
        new (std::nothrow) CComplexColorPicker(g_desktop, PickedColour, 0, TRgb::FromColourValue(current).ToPixel(),
                                               nullptr);
    }
    return 0;
}

} // namespace

CPopupDefn *DefinitionPopupOf(const Grapher *view)
{
    // The slot holds a plain window pointer, so the mode and the real type must both match.
    return view && view->ModeIndex() == DefnPopupModeIndex ? dynamic_cast<CPopupDefn *>(view->toolState.popup)
                                                           : nullptr;
}

CPopupDefn *OpenDefinitionPopup(Grapher *view)
{
    if (!view || !g_desktop)
        return nullptr;
    // Closes a popup that is already open, so the view never holds two. If the allocation below
    // fails, the view is left without one.
    CloseDefinitionPopup(view);
    auto *popup = new (std::nothrow) CPopupDefn(view);
    if (!popup)
        return nullptr;
    // Stored before the mode changes, because DefinitionPopupOf reads the slot as soon as the mode
    // matches.
    view->toolState.popup = popup;
    view->SetMode(PlotModeRecord(DefnPopupModeIndex), DefnPopupModeIndex);
    return popup;
}

void CloseDefinitionPopup(Grapher *view)
{
    if (!view || view->ModeIndex() != DefnPopupModeIndex)
        return;
    // The slot is emptied and the mode left before the delete, so code that runs from the
    // destructors finds no popup, and a second close returns at the mode test. The delete takes
    // the editor along: a caller inside the editor must copy what it still needs first.
    Cwindow *popup = std::exchange(view->toolState.popup, nullptr);
    view->SetMode(nullptr, 0);
    delete popup;
}

// ---- the popup -----------------------------------------------------------------------------

CPopupDefn::CPopupDefn(Grapher *view)
    : Cwindow(g_desktop, 0, DefnPopupY, kScreenWidth, DefnPopupHeight), m_view(view)
{
    if (g_desktop)
        g_desktop->MoveChild(this, 0);
    m_editor = new (std::nothrow) CEqwin(this, view);
    flags |= kFlagNeedsRepaint;
}

CPopupDefn::~CPopupDefn()
{
    // m_editor is already null while the editor's destructor runs.
    delete std::exchange(m_editor, nullptr);
    for (Grapher::CSketch *sketch : {m_view->primarySketch, m_view->secondarySketch})
        if (sketch)
            sketch->flags |= kFlagNeedsRepaint;
}

void CPopupDefn::Paint()
{
    HLine(0, width - 1, 0, ThemeColour(kThemeSeparator), 255);
    HLine(0, width - 1, 1, ThemeColour(kThemeText), 255);
}

// ---- the editor ----------------------------------------------------------------------------

CPopupDefn::CEqwin::CEqwin(CPopupDefn *popup, Grapher *view)
    : Cwindow(popup, 0, DefnEditorY, popup->width, popup->height - DefnEditorY), m_view(view)
{
    TEqwTreeSettings settings = EqwEditingWindowSettings();
    // The tree starts read-only; BeginEdit and EndEdit switch this.
    settings.editable = 0;
    m_tree = new (std::nothrow) CEqw5Tree(settings, u"");
    Reload();
    if (view->caption)
        view->caption->Hide();
    SetSystemMenu(&kPopupMenu);
    if (g_desktop) {
        // Saved before the editor takes the focus, for the destructor to hand back.
        previousFocus = g_desktop->Focus();
        g_desktop->SetFocus(this);
    }
    // Passes each gain or loss of focus on to the view. The hook has no captures, so it reaches
    // the view through the window it is given.
    focusHook = [](Cwindow *window, bool gaining) {
        static_cast<CEqwin *>(window)->m_view->OnPlottingStateChanged(gaining);
        return true;
    };
    flags |= kFlagNeedsRepaint;
}

CPopupDefn::CEqwin::~CEqwin()
{
    // Takes the selection menu off again if the popup closes in the middle of a selection.
    EndSelection();
    if (g_desktop) {
        if (g_desktop->Focus() == this) {
            g_desktop->HideCursor();
            // Focus returns to its earlier owner only when the editor still has it. Otherwise
            // another window has taken over, and the editor is merely forgotten.
            Cwindow *back = previousFocus;
            g_desktop->ForgetWindow(this);
            if (back && back != this)
                g_desktop->SetFocus(back);
        } else {
            g_desktop->ForgetWindow(this);
        }
    }
    delete m_tree;
    // Undoes the hiding of the caption in the constructor.
    if (m_view->caption)
        m_view->caption->traceInfo = true;
    m_view->ShowCaption();
}

// Replaces whatever the tree holds by the stored definition, so unsaved edits are lost. BeginEdit,
// Accept and Cancel all go through here.
void CPopupDefn::CEqwin::Reload()
{
    if (!m_tree)
        return;
    // A running selection belongs to the old content, and its menu must not stay behind.
    if (m_selecting)
        EndSelection();
    m_tree->ClearSelection();
    m_tree->SetObject(CurrentDefinition(m_view), false);
    // Scrolls back to the start, since the new content may be shorter than the old.
    m_tree->SetRootX(0);
    m_tree->SetRootY(0);
    flags |= kFlagNeedsRepaint;
}

void CPopupDefn::CEqwin::BeginEdit()
{
    if (!m_tree)
        return;
    // Editing starts from the stored definition. This also ends a selection while its menu is
    // still on top, before the edit menu is set.
    Reload();
    SetSystemMenu(&kEditMenu);
    m_editing = true;
    m_tree->SetEditable(true);
    m_tree->EnsureCursor();
    flags |= kFlagNeedsRepaint;
}

void CPopupDefn::CEqwin::EndEdit()
{
    // Comes before SetSystemMenu, so the pop removes the selection menu and not the one set next.
    EndSelection();
    SetSystemMenu(&kPopupMenu);
    m_editing = false;
    if (m_tree)
        m_tree->SetEditable(false);
    if (g_desktop && g_desktop->Focus() == this)
        g_desktop->HideCursor();
    flags |= kFlagNeedsRepaint;
}

// Parses the text, checks that the result can be plotted and stores it. Any failure returns false
// with the editor still in edit mode and the text unchanged, so the user can correct it.
bool CPopupDefn::CEqwin::Accept()
{
    if (!m_editing || !m_tree)
        return false;
    char16_t *text = m_tree->GetText();
    if (!text)
        return false;
    const char16_t *errorAt = nullptr;
    TObjRef parsed(ParseText(text, &errorAt, nullptr, nullptr, nullptr, false, true));
    // Freed before the checks, so the returns below have nothing to clean up; TObjRef looks after
    // the parsed object.
    delete[] text;
    if (IsErrorObject(parsed.Get())) {
        const char16_t *message = ErrorMessageText(ErrorObjectCode(parsed.Get()));
        // An error code without a text of its own still brings up the box, with an empty message.
        CMessageBoxNew(message ? message : u"", nullptr, nullptr, false);
        return false;
    }
    const int k = m_view->GetCurrentCurve();
    // A valid expression can still be refused here, when no loaded curve is current or the view
    // cannot plot it. No message is shown for that.
    if (k < 0 || k >= m_view->curves.loaded || !m_view->IsPlottable(parsed.Get()))
        return false;
    m_view->SetCurveDefinition(k, parsed.Get());
    for (Grapher::CSketch *sketch : {m_view->primarySketch, m_view->secondarySketch})
        if (sketch) {
            // The pictures still show the old curve, so they are dropped and not merely repainted.
            sketch->ClearPicture();
            sketch->flags |= kFlagNeedsRepaint;
        }
    if (m_view->table)
        m_view->table->RefreshRows();
    // Shows the definition as it was stored, which need not look like what was typed, and only
    // then locks the tree.
    Reload();
    EndEdit();
    return true;
}

void CPopupDefn::CEqwin::Cancel()
{
    Reload();
    EndEdit();
    // Editing may have pushed the label box to the right; without a text cursor it returns to its
    // usual side.
    m_labelOnLeft = true;
}

void CPopupDefn::CEqwin::SelectionKey(int index)
{
    if (!m_tree || !m_selecting || m_tree->IsEmpty()) {
        FlashForbidden();
        return;
    }
    switch (index) {
    case 0: m_tree->SetSelectionAnchor(); break;
    case 1: m_tree->ExtendSelection(); break;
    case 3: m_tree->SelectAll(); break;
    case 4:
    case 5:
        // Cut and Copy need something selected. Without it the selection goes on, so the user can
        // still mark a range.
        if (m_tree->IsSelectionEmpty()) {
            FlashForbidden();
            return;
        }
        m_tree->CopySelection();
        // Copying comes first, as Cut would otherwise lose the text it is meant to keep.
        if (index == 4)
            m_tree->DeleteSelection();
        m_tree->ClearSelection();
        EndSelection();
        break;
    default: return;
    }
    flags |= kFlagNeedsRepaint;
}

// Does nothing unless a selection is running, so it may be called from any state and pops the menu
// once for each time it was pushed.
void CPopupDefn::CEqwin::EndSelection()
{
    if (!m_selecting)
        return;
    m_selecting = false;
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(true);
}

CChoose2 *CPopupDefn::CEqwin::OpenColourChooser()
{
    const int curve = CurrentCurveIndex(m_view);
    const TCurveSetOps *ops = m_view->curves.ops;
    if (curve < 0 || !ops || !ops->colour) {
        FlashForbidden();
        return nullptr;
    }
    // The palette entry with the colour's pixel: colours stored here are
    // widened with the low bits filled, so the bytes need not match.
    const std::uint16_t pixel = TRgb::FromColourValue(ops->colour(curve, 0)).ToPixel();
    // When no palette entry matches, the search stops at CurvePaletteSize, the index of the picker
    // cell, so a colour of the user's own highlights that cell.
    int selection = 0;
    while (selection < CurvePaletteSize && CurvePalette[selection] != pixel)
        ++selection;
    // The box covers rows -1 to 26, so the dropdown opens at row 27, just below it. On the left
    // its x is -1, and a negative screen position is moved to 0.
    int px = LabelBoxX(m_labelOnLeft, width), py = LabelBoxHeight - 1;
    ToScreen(px, py);
    return OpenGridDropdown(&ColourGrid().grid, px < 0 ? 0 : px, py, ColourChosen, selection);
}

// Only a colour that was really stored asks for a repaint, and then only of the swatch.
void CPopupDefn::CEqwin::ChooseColour(std::uint16_t rgb555)
{
    if (ChooseCurveColour(m_view->curves, m_view->GetCurrentCurve(), rgb555))
        flags |= DefnSwatchOnly;
}

// ---- painting ----------------------------------------------------------------------------

void CPopupDefn::CEqwin::PaintSwatch(int x0)
{
    const int curve = CurrentCurveIndex(m_view);
    const TCurveSetOps *ops = m_view->curves.ops;
    const std::uint32_t colour = curve >= 0 && ops && ops->colour ? ops->colour(curve, 0) : 0;
    const std::uint16_t pixel = TRgb::FromColourValue(colour).ToPixel();
    // Fills the same square inside the frame each time, so a new colour can be painted without
    // redrawing the box or its label.
    Rect(x0 + 7, 6, 14, 14, pixel, pixel);
}

void CPopupDefn::CEqwin::PaintLabelBox()
{
    const int x0 = LabelBoxX(m_labelOnLeft, width);
    const std::uint16_t border = ThemeColour(kThemeSeparator), menu = ThemeColour(kThemeLightGrey);
    Rect(x0, -1, LabelBoxWidth, LabelBoxHeight, border, menu);
    Rect(x0 + 3, 2, 22, 22, border, ThemeColour(kThemeBackground));
    PaintSwatch(x0);
    char16_t label[16] = {};
    const int curve = CurrentCurveIndex(m_view);
    const TCurveSetOps *ops = m_view->curves.ops;
    TTextBuilder out(label, 14);
    if (curve >= 0 && ops && ops->curveName)
        ops->curveName(curve, 0, out);
    out.AppendText(u":");
    DrawText(label, x0 + 28, 5, TextOptions(LabelBoxWidth - 29, 1, ThemeColour(kThemeText), menu));
}

void CPopupDefn::CEqwin::ShowTextCursor()
{
    if (!g_desktop || g_desktop->Focus() != this || !m_tree)
        return;
    const int cx = m_tree->GetCursorX() + 1, cy = m_tree->GetCursorY();
    // Hides the cursor once it lies wholly above or below the window; one that is partly visible
    // stays. With height 10 it shows at y = -9 and is hidden at -10.
    if (m_tree->cursorHeight <= 0 || cx < 0 || cx >= width || cy + m_tree->cursorHeight <= 0 || cy >= height) {
        g_desktop->HideCursor();
        return;
    }
    g_desktop->ShowCursor(cx, cy, m_tree->cursorHeight, true);
}

void CPopupDefn::CEqwin::Paint()
{
    if (!(flags & kFlagNeedsRepaint)) {
        // After a colour change alone, the tree needs no new layout.
        if (flags & DefnSwatchOnly) {
            flags &= ~DefnSwatchOnly;
            PaintSwatch(LabelBoxX(m_labelOnLeft, width));
        }
        return;
    }
    // A full repaint includes the swatch, so it settles both requests.
    flags &= ~(kFlagNeedsRepaint | DefnSwatchOnly);
    const std::uint16_t background = ThemeColour(kThemeBackground);
    Rect(0, 0, width, height, background, background);
    if (m_tree) {
        // Alignment and view size are set before the layout that depends on them, and the cursor
        // position is read after it.
        m_tree->SetAlignment(15);
        m_tree->SetViewSize(width, height);
        m_tree->Layout(this);
        m_tree->DrawWithColours(this, 0, 0, ThemeColour(kThemeText), background);
        if (m_editing && g_desktop && g_desktop->Focus() == this) {
            ShowTextCursor();
            // Decided once the cursor's new place is known and before the box is painted, so the
            // box moves aside in the same repaint.
            m_labelOnLeft = LabelBoxOnLeft(m_labelOnLeft, m_tree->GetCursorX(), m_tree->GetCursorY(), width);
        }
    }
    // Painted last because the box lies on top of the tree.
    PaintLabelBox();
}

// ---- input -------------------------------------------------------------------------------

int CPopupDefn::CEqwin::RepeatKey(Cwindow *focus, int, int code)
{
    // The repeat helper passes the focus window as a plain window, which may not be an editor. The
    // result is 1 only when the tree used the key.
    auto *editor = dynamic_cast<CEqwin *>(focus);
    if (!editor || !editor->m_tree)
        return 0;
    TEvent key;
    key.type = kEventKey;
    key.key = code;
    if (!editor->m_tree->KeyEvent(key, editor))
        return 0;
    editor->flags |= kFlagNeedsRepaint;
    return 1;
}

bool CPopupDefn::CEqwin::OnKey(TEvent *event)
{
    if (keyHook && keyHook(this, event, true))
        return true;
    const int code = event->KeyCode();
    if (!m_editing) {
        switch (code) {
        case kKeyHelp:
            if (UiServices().openHelp)
                UiServices().openHelp(DefnPopupHelpTopic);
            return true;
        case kKeyEsc:
        case kKeyOn: {
            // Kept in a local because the next call deletes this window, members included.
            Grapher *view = m_view;
            CloseDefinitionPopup(view);   // deletes this window
            view->ShowAppMenu();
            return true;
        }
        case kShiftView: {
            const int curve = CurrentCurveIndex(m_view);
            const TCurveSetOps *ops = m_view->curves.ops;
            const char16_t *text = curve >= 0 && ops && ops->definitionText ? ops->definitionText(curve, 0) : nullptr;
            if (text && UiServices().setClipboardText)
                UiServices().setClipboardText(text);
            return true;
        }
        // While viewing, other keys are left to the caller; the tree never sees them.
        default: return false;
        }
    }
    // Changing the view would close the popup's context in mid-edit, so these keys are refused
    // until the edit is accepted or cancelled.
    if (IsViewSwitchKey(code)) {
        FlashForbidden();
        return true;
    }
    switch (code) {
    case kKeyUp:
    case kKeyLeft:
    case kKeyRight:
    case kKeyDown:
    case kKeyBackspace:
    case kShiftBackspace:
        // Cursor and delete keys repeat while held: the helper feeds them to RepeatKey, which
        // hands each one to the tree.
        if (g_desktop)
            FocusWithKeyRepeat(*event, this, RepeatKey, 0);
        return true;
    case kKeyEsc:
    case kKeyOn:
        // Leaves one level at a time: the first press ends the selection, the next cancels the
        // edit.
        if (m_selecting) {
            m_tree->ClearSelection();
            EndSelection();
            flags |= kFlagNeedsRepaint;
        } else {
            Cancel();
        }
        return true;
    // Taken as handled even when Accept refuses the text.
    case kKeyEnter: Accept(); return true;
    case kShiftView:
        if (m_tree && !m_selecting) {
            m_tree->BeginSelection();
            m_selecting = true;
            // Pushed on top of the edit menu, so EndSelection can uncover that menu by a single
            // pop.
            PushSystemMenu(&kSelectionMenu);
            flags |= kFlagNeedsRepaint;
        }
        return true;
    default: break;
    }
    // Menu keys are picked out before the tree gets a chance to use them.
    for (int menuKey : kMenuKeys)
        if (code == menuKey)
            return HandleGlobalMenuKey(*event);
    if (m_tree && m_tree->KeyEvent(*event, this)) {
        flags |= kFlagNeedsRepaint;
        return true;
    }
    return Cwindow::OnKey(event);
}

bool CPopupDefn::CEqwin::OnText(TEvent *event)
{
    // Text counts only while editing, so typing cannot alter a definition that is merely shown.
    if (!m_editing || !m_tree || !event->text)
        return false;
    const bool handled = m_tree->TextEvent(*event, this);
    if (handled)
        flags |= kFlagNeedsRepaint;
    return handled;
}

bool CPopupDefn::CEqwin::OnPointer(TEvent *event, bool fromPopup)
{
    if (!m_tree)
        return Cwindow::OnPointer(event, fromPopup);
    if (event->type == kEventTap) {
        // Tested before the tree, since the box covers part of it; a tap on the box does not start
        // editing.
        if (IsInLabelBox(m_labelOnLeft, event->x, event->y, width)) {
            OpenColourChooser();
            return true;
        }
        // Editing begins first, and the same tap then goes on to the tree, which is editable by
        // that time.
        if (!m_editing)
            BeginEdit();
    }
    if (m_tree->MouseEvent(*event, this))
        flags |= kFlagNeedsRepaint;
    return true;
}

bool CPopupDefn::CEqwin::Copy(TTextBuffer &buffer) { return CopyTreeText(m_tree, buffer); }
