// CChat: the "Messages" window over the current view, listing the chat
// messages of the system object (newest at the bottom, those this
// calculator sent on the right), with its soft menu of Reply, the help
// request and OK. A reply is typed in the system entry line. At most one
// window exists; the message list outlives it, the wrapped lines are its own.
#pragma once

#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/window.h"

#include <vector>

class CChat : public Cwindow {
public:
    static constexpr int kTitleHeight = 20;
    static constexpr int kHelpTopic = 1304;

    // Opens the window, or lays it out again when it is open; null when the
    // popups above the view cannot be closed (inside a nested event loop).
    static CChat *Open();
    static bool IsOpen();
    static CChat *Current();
    // The OK key: deletes the window when it is the top window (an entry
    // line on top is skipped).
    static void Close();
    // Reply and typed characters: edits a new message in the entry line,
    // starting with firstText when given.
    static void StartReply(const char16_t *firstText);
    // The reply menu's Send: sends the entry line's text; it is listed as
    // sent only when the link took it.
    static void SendReply();
    static void CancelReply();
    // The help key: an empty message to the desktop and the pending mark.
    static void RequestHelp();
    static bool ReplyKeyHook(Cwindow *window, TEvent *event, bool before);

    CChat();
    ~CChat() override;

    bool Copy(TTextBuffer &buffer) override;
    int GetHelpTopic() override { return kHelpTopic; }
    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    bool OnEscape(Cwindow *window) override;
    void Refresh() override;

    // Wraps every message again and scrolls to the newest.
    void Layout();
    // Adds to the scroll offset, clamped to 0 .. limit; true while the offset
    // stays strictly inside that range (the key repeat goes on).
    bool Scroll(int amount);
    int ScrollOffset() const { return m_scrollOffset; }
    int ScrollLimit() const { return m_scrollLimit; }
    int LineHeight() const;
    int FontSize() const;
    const std::vector<TTextLine> &Lines(int message) const { return m_lines[message]; }

private:
    static int RepeatScroll(Cwindow *focus, int argument, int key);
    void DeleteAllMessages();

    std::vector<TTextLine> m_lines[ChatCapacity];
    int m_scrollLimit = 0;
    int m_scrollOffset = 0;
};

// Installs the system's chat hooks (open on a new message, close as a popup).
void InstallChatHooks();
