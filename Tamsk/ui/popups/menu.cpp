/*
 * Runs a row of soft keys from a replaceable definition, with a stack of saved definitions for
 * popups that borrow the row. SetMenu copies a definition into current, Paint draws from it, and
 * PopMenu brings back the one saved last. A key press runs the key's action or, when it has none,
 * sends its label as text to the focused window.
 */
#include "Tamsk/ui/popups/menu.h"

#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/popups/menu_drawing.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/touch_input.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

void RefuseBlankKey(const TMenuKey *, int) { FlashForbidden(); }

// The action makes a press on a blank key flash a refusal instead of falling through to the label
// branch of Press.
const TMenuKey kBlankKey = {nullptr, 0, {}, RefuseBlankKey, nullptr};

const TMenuDef kEmptyMenu = {
    {&kBlankKey, &kBlankKey, &kBlankKey, &kBlankKey, &kBlankKey, &kBlankKey}, 0, nullptr};

void SetDesktopTemporary(bool temporary)
{
    if (!g_desktop)
        return;
    if (temporary)
        g_desktop->flags |= kDesktopTemporaryMenu;
    else
        g_desktop->flags &= ~kDesktopTemporaryMenu;
}

} // namespace

const TMenuDef &EmptyMenu() { return kEmptyMenu; }

const TMenuKey &BlankMenuKey() { return kBlankKey; }

// ---- keys ---------------------------------------------------------------------------

const char16_t *TMenuKey::Label(char16_t (&scratch)[11]) const
{
    // A text function comes first, then a string id, then the inline text. The inline text may
    // fill all ten places without a terminator, so it is copied to the caller's scratch and the
    // result lives only as long as that buffer.
    if (textFn)
        return textFn(this);
    if (stringId)
        return UiString(stringId);
    for (int i = 0; i < 10; ++i)
        scratch[i] = text[i];
    scratch[10] = 0;
    return scratch[0] ? scratch : nullptr;
}

bool TMenuKey::Press(int index) const
{
    if (action) {
        action(this, index);
        return true;
    }
    char16_t scratch[11];
    const char16_t *label = Label(scratch);
    if (!label || !label[0])
        return false;
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    if (!focus)
        return false;
    TEvent event;
    event.type = kEventText;
    // May point into scratch, so the text is valid only until Press returns.
    event.text = label;
    event.options = 0;
    event.cursor = 0;
    focus->OnText(&event);
    return true;
}

// ---- the row ------------------------------------------------------------------------

Cmenu::Cmenu(const TLayout &layout) : Cwindow(layout, 0) { Init(); }

Cmenu::Cmenu(Cbitmap *parentNode, int px, int py, int w, int h)
    : Cwindow(parentNode, px, py, w, h)
{
    Init();
}

void Cmenu::Init()
{
    current = kEmptyMenu;
    flags |= kFlagTapOnDown;
}

void Cmenu::SetMenu(const TMenuDef *definition, bool push)
{
    if (push)
        PushMenu();
    // The definition is copied but the keys it points to are not, so they must outlive their use
    // here and in m_saved.
    current = definition ? *definition : kEmptyMenu;
    SetDesktopTemporary((current.mask & menu_mask::kTemporary) &&
                        !(current.mask & menu_mask::kNotMarkedTemporary));
    flags |= kFlagNeedsRepaint;
}

void Cmenu::PushMenu() { m_saved.push_back(current); }

void Cmenu::PopMenu(bool restore)
{
    // The hook runs while current is still the menu being closed.
    if (current.popHook)
        current.popHook(this);
    // With restore false the row goes empty and m_saved stays as it is.
    if (restore && !m_saved.empty()) {
        current = m_saved.back();
        m_saved.pop_back();
        // Swapping with an empty vector releases the storage, which pop_back keeps.
        if (m_saved.empty())
            std::vector<TMenuDef>().swap(m_saved);
    } else
        SetMenu(nullptr, false);
    SetDesktopTemporary(current.mask & menu_mask::kTemporary);
    flags |= kFlagNeedsRepaint;
}

bool Cmenu::PressKey(int index) { return PressKeyHeld(index, 0); }

std::uint16_t Cmenu::KeyColour()
{
    std::uint16_t colour = 0;
    if (keyColour && keyColour(this, colour))
        return colour;
    return ThemeColour(kThemeBackground);
}

void Cmenu::Paint()
{
    if (current.mask & menu_mask::kPaintWhenMarked) {
        if (!(flags & kFlagNeedsRepaint))
            return;
        flags &= ~kFlagNeedsRepaint;
    }
    // Returning true here replaces the drawing of the keys; otherwise the hook is called again
    // with false after them.
    if (paintHook && paintHook(this, true))
        return;
    for (int i = 0; i < kKeyCount; ++i) {
        // A set bit hides its key: a mask with bits 0 and 5 leaves keys 0 and 5 undrawn.
        if (current.mask & (1u << i))
            continue;
        int x = KeyX(i), w = KeyWidth(i);
        VLine(x + w, 0, kRowHeight - 1, KeyColour(), 255);
        DrawSoftKey(this, i, x, w, current.keys[i], 3);
    }
    if (paintHook)
        paintHook(this, false);
}

bool Cmenu::OnPointer(TEvent *event, bool)
{
    if (pointerHook && pointerHook(this, event, true))
        return true;
    if (event->type != kEventTap)
        return false;
    int index = event->x / kKeyPitch;
    // Pixels past the last full pitch count as the last key.
    if (index > kKeyCount - 1)
        index = kKeyCount - 1;
    // The tap comes at finger down: the finger holds the key until it lifts.
    return PressKeyHeld(index < 0 ? 0 : index, TouchHeldBit(event->finger));
}

void SetSystemMenu(const TMenuDef *definition)
{
    if (Cmenu *menu = SystemMenu())
        menu->SetMenu(definition, false);
}

void PushSystemMenu(const TMenuDef *definition)
{
    // The row shown now is saved first, so a later PopMenu(true) can bring it back.
    if (Cmenu *menu = SystemMenu())
        menu->SetMenu(definition, true);
}
