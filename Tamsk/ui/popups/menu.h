// The soft-key row along the bottom of the screen: six keys that the view,
// editor or dialog in charge labels through a TMenuDef, a static table of
// TMenuKey records. Menus are installed over one another (push) and popped
// back; a key is pressed by a tap or by program, and its action may ask to
// be pressed again while the finger or key stays down. Each system has one row,
// the system menu (SetSystemMenu, PushSystemMenu); other rows may live in windows.
#pragma once

#include "Tamsk/ui/windows/window.h"

#include <cstdint>
#include <vector>

class Cmenu;

struct TMenuKey {
    using TTextFn = const char16_t *(*)(const TMenuKey *key);
    using TActionFn = void (*)(const TMenuKey *key, int index);
    using TDrawFn = bool (*)(const TMenuKey *key, int index, Cwindow *window, int x, int y,
                             int width, int height);

    TTextFn textFn;          // label and typed text; wins over the next two
    std::uint32_t stringId;  // UI string of the label; 0: none
    char16_t text[10];       // label when neither of the above
    TActionFn action;        // replaces the default action (typing the text)
    TDrawFn draw;            // custom drawing; true: drawn

    // The label: callback, string id, then the inline text (copied into
    // `scratch` so that ten characters get their terminator). Null: none.
    const char16_t *Label(char16_t (&scratch)[11]) const;
    // The action, or the text typed into the focused window; false when
    // there is neither.
    bool Press(int index) const;
};

namespace menu_mask {
constexpr std::uint32_t kHiddenKeys = 0x3F;              // bit k: key k is not drawn
constexpr int kLiveWithChooserShift = 7;                 // bit 7 + k: key k stays live over a choose box
constexpr std::uint32_t kTemporary = 1u << 13;           // On or Esc closes the menu
constexpr std::uint32_t kNotMarkedTemporary = 1u << 14;  // with kTemporary: the desktop is not told
constexpr std::uint32_t kPaintWhenMarked = 1u << 15;     // drawn only when marked for repaint
} // namespace menu_mask

struct TMenuDef {
    const TMenuKey *keys[6];
    std::uint32_t mask;
    void (*popHook)(Cmenu *menu);
};

// Six blank keys whose action is the refusal feedback.
const TMenuDef &EmptyMenu();
const TMenuKey &BlankMenuKey();

class Cmenu : public Cwindow {
public:
    // Background colour of the keys; false: the theme background.
    using TKeyColourFn = bool (*)(Cmenu *menu, std::uint16_t &colour);

    static constexpr int kKeyCount = 6;
    static constexpr int kKeyPitch = 53;
    static constexpr int kKeyWidth = 52;
    static constexpr int kRowHeight = 21;   // a top line and a 20-pixel key

    explicit Cmenu(const TLayout &layout);
    Cmenu(Cbitmap *parentNode, int px, int py, int w, int h);
    ~Cmenu() override;

    // Installs a definition (null: the empty menu), saving the current one first with push.
    void SetMenu(const TMenuDef *definition, bool push);
    void PushMenu();
    // Runs the pop hook, then restores the last saved menu (with restore) or
    // installs the empty menu.
    void PopMenu(bool restore);
    // A press by program: it never repeats.
    bool PressKey(int index);
    // A press by something that stays down for a while: held is its bit in
    // the keys-held mask (a key's index, or a finger's TouchHeldBit). While
    // it stays down the key may repeat (RepeatMenuKeyWhileHeld).
    bool PressKeyHeld(int index, std::uint64_t held);
    int Depth() const { return int(m_saved.size()); }

    int KeyX(int index) const { return index * kKeyPitch; }
    int KeyWidth(int index) const { return index < 5 ? kKeyWidth : width - 5 * kKeyPitch; }
    std::uint16_t KeyColour();

    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;

    TMenuDef current;
    TKeyColourFn keyColour = nullptr;

private:
    void Init();
    std::vector<TMenuDef> m_saved;
};

// Asked by a key's action while it runs: the key is pressed again after
// periodMs, and then every periodMs, for as long as what pressed it stays
// down (the desktop's key repeat; 1 is its default timing, 500 then 200
// ms). A repeated press goes on only when its action asks again. False when
// the press cannot repeat: pressed by program, or no timer.
bool RepeatMenuKeyWhileHeld(int periodMs);

// SetMenu on the current system's soft-key row, without or with pushing.
void SetSystemMenu(const TMenuDef *definition);
void PushSystemMenu(const TMenuDef *definition);
