// Cwindow is the base of every firmware window: a Cbitmap with event
// handling, eight optional hooks (called before and after the class's own
// handling), focus, help, geometry saving and the expose protocol. A window
// is linked into its parent's child list but not owned by it; whoever
// creates a window deletes it, children first.
#pragma once

#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/event.h"

#include <cstdint>

struct TBcdReal;

constexpr int kHelpInherit = 1310;

// A growing UTF-16 text (allocated with malloc); used by Copy.
struct TTextBuffer {
    char16_t *text = nullptr;
    int used = 0;       // units before the terminator
    int capacity = 0;   // units allocated
    TTextBuffer() = default;
    ~TTextBuffer();
    TTextBuffer(const TTextBuffer &) = delete;
    TTextBuffer &operator=(const TTextBuffer &) = delete;
};

// Appends a zero-terminated text; grows the buffer when needed.
bool AppendToTextBuffer(const char16_t *text, TTextBuffer &buffer);

class Cwindow : public Cbitmap {
public:
    using TFocusHook = bool (*)(Cwindow *window, bool gaining);
    using TCopyHook = bool (*)(Cwindow *window, TTextBuffer &buffer);
    using THelpFn = bool (*)(Cwindow *window);
    using TPaintHook = bool (*)(Cwindow *window, bool before);
    using TEventHook = bool (*)(Cwindow *window, TEvent *event, bool before);
    using TEscapeHook = bool (*)(Cwindow *window);

    Cwindow(Cbitmap *parentNode, int px, int py, int w, int h);
    Cwindow(const TLayout &layout, std::uint32_t initialFlags);
    Cwindow(int w, int h);
    ~Cwindow() override;

    // Virtual operations in their slot order after the four of Cbitmap.
    void Hide() override;
    Cwindow *AsWindow() override { return this; }
    virtual bool OnFocus(bool gaining);
    virtual bool Copy(TTextBuffer &buffer);
    virtual int GetHelpTopic();
    virtual bool DispatchEvent(TQueueEntry *entry);
    virtual void Paint();
    virtual void PaintTree();
    virtual bool OnPointer(TEvent *event, bool fromPopup);
    virtual bool AcceptsTwoFingerGestures() { return false; }
    virtual Cwindow *HitTest(int &px, int &py);
    virtual bool OnKey(TEvent *event);
    virtual bool OnText(TEvent *event);
    virtual bool InsertChoice(const void *choice) { return false; }
    virtual bool OnEscape(Cwindow *window);
    virtual void Refresh() {}
    virtual bool StartEditing(const char16_t *firstText) { return false; }

    // Tree order and geometry.
    Cbitmap *MoveChild(Cbitmap *child, int position);
    int ChildIndex(const Cbitmap *child) const;
    bool MoveTo(int w, int h, int px, int py);
    void PushGeometry(int w, int h, int px, int py);
    void PopGeometry();
    Cbitmap *GetScreenOriginEx(int &ox, int &oy);
    Cbitmap *ToScreen(int &px, int &py);
    void FromScreen(int &px, int &py);
    void FromScreenEx(int &px, int &py);
    Cwindow *FindWindowAt(int &px, int &py);
    Cwindow *FindWindowAtHome(int &px, int &py);

    // Text and help.
    void TypeText(const char16_t *text);
    // TypeText of a real as the calculator shows it, in at most 255 characters.
    void TypeReal(const TBcdReal *real);
    bool CopyText(TTextBuffer &buffer);
    void SetHelpTopic(int topic);
    void DrawBitmapAt(int px, int py, const TBitmap *source, std::uint16_t key, int mode, int alpha);

    // Expose: saves what this popup covers, as a record of the windows below.
    void SaveBackground();

    TFocusHook focusHook = nullptr;
    TCopyHook copyHook = nullptr;
    int helpTopic = -1;          // fixed help topic, -1: none
    THelpFn helpFn = nullptr;    // help function, used when no fixed topic
    TPaintHook paintHook = nullptr;
    TEventHook pointerHook = nullptr;
    TEventHook keyHook = nullptr;
    TEventHook textHook = nullptr;
    TEscapeHook escapeHook = nullptr;
    std::uint16_t background = 0x7FFF;
    std::intptr_t classWords[7] = {};
    Cwindow *previousFocus = nullptr;
    void *ownedBuffer = nullptr;             // freed on destruction with flag 0x200
    std::uint8_t *savedRegion = nullptr;     // see SaveBackground

    // A saved-region value that stands for a record without data.
    static std::uint8_t *const kNoSavedData;

private:
    void InitWindow();
};

// Whether the window is the current desktop's focused window.
bool IsFocusWindow(const Cwindow *window);
// Opens help for a window: its fixed topic, its help function or its class topic.
void ShowHelpForWindow(Cwindow *window);

// Tells every window under the area of `cover` (hidden for the duration)
// which of its pixels became visible, in the serializer's mode.
void ExposeArea(Cwindow *cover, int x0, int y0, int x1, int y1, TStateSerializer &serializer);
