// CMessageBox is the firmware's popup for a short message: an optional icon
// and up to five wrapped lines in a framed box with a shadow, centred on the
// desktop. It takes the focus and its own soft menu, closes itself on a key
// or a soft key (deleting itself) and then reports 1 (confirmed or
// dismissed) or 0 (cancelled) to its callback. It never blocks: a caller
// that needs the answer runs the event loop until its callback has run.
#pragma once

#include "Tamsk/ui/windows/window.h"

#include <cstdint>

// Window flags of a message box.
constexpr std::uint32_t kMessageConfirm = 0x1000;      // Cancel and OK; only Enter or OK confirm
constexpr std::uint32_t kMessageIconMargin = 0x2000;   // 2 more pixels each side of the icon

// UI strings the box uses.
constexpr std::uint32_t kStringCancel = 5;
constexpr std::uint32_t kStringOk = 6;

class CMessageBox : public Cwindow {
public:
    // Called after the box is gone: (owner, result, argument); its answer is Close's.
    using TCallback = int (*)(Cwindow *owner, int result, int argument);

    static constexpr int kTextCapacity = 128;
    static constexpr int kMaxLines = 5;

    CMessageBox(Cwindow *parentWindow, const char16_t *title, const char16_t *body,
                const TBitmap *icon, TCallback callback, bool confirm, bool iconMargin);
    ~CMessageBox() override;

    // Deletes the box, then calls the callback; returns its answer.
    int Close(int result);

    bool Copy(TTextBuffer &buffer) override;
    void Paint() override;
    bool OnKey(TEvent *event) override;
    bool OnEscape(Cwindow *window) override;

    Cwindow *Owner() const { return previousFocus; }
    // The callback's argument (0 until the creator sets it).
    int Argument() const { return int(classWords[5]); }
    void SetArgument(int argument) { classWords[5] = argument; }

    const char16_t *Text() const { return m_text; }
    int LineCount() const { return m_lineCount; }
    int IconScale() const { return m_iconScale; }

private:
    struct TLine {
        std::int32_t start;
        std::uint8_t length;
    };

    int IconWidth() const;
    int IconHeight() const;

    char16_t m_text[kTextCapacity] = {};
    const TBitmap *m_icon = nullptr;
    TLine m_lines[kMaxLines] = {};
    int m_lineCount = 0;
    int m_iconScale = 1;
    TCallback m_callback = nullptr;
};

// The plot curtains' box: paints only while it is marked for repaint (0x80).
class CFFMessageBoxBase : public CMessageBox {
public:
    using CMessageBox::CMessageBox;
};

class CFFMessageBox : public CFFMessageBoxBase {
public:
    // Bit 0 of `flagBits` asks for confirmation, bit 1 for the icon margin.
    CFFMessageBox(const TBitmap *icon, const char16_t *title, const char16_t *body,
                  TCallback callback, int flagBits);
    void Paint() override;
};

// Boxes on the current desktop (null when there is none or memory is short).
CMessageBox *ShowMessageBox(std::uint32_t titleId, std::uint32_t textId, const TBitmap *icon,
                            CMessageBox::TCallback callback, bool confirm);
CMessageBox *ShowMessage(std::uint32_t textId, const TBitmap *icon,
                         CMessageBox::TCallback callback, bool confirm);
CMessageBox *CMessageBoxNew(const char16_t *text, const TBitmap *icon,
                            CMessageBox::TCallback callback, bool confirm);
CMessageBox *CMessageBoxNew2(const char16_t *title, const char16_t *body, const TBitmap *icon,
                             CMessageBox::TCallback callback, bool confirm);

// The OK and Cancel soft keys: close the focused message box with 1 or 0.
void MessageBoxOk();
void MessageBoxCancel();
