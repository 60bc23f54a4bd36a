/*
 * Shows the stored chat messages in a window above the soft keys and lets the user answer them or
 * ask for help over the link. The messages live in g_system; Layout wraps them into m_lines and
 * sets the scroll range, and Paint draws from those lines, so Layout has to run again whenever the
 * messages change. A reply is typed in the command line on top of the window, with ReplyKeyHook
 * turning Enter into SendReply and Esc or On into CancelReply. At most one window exists, tracked
 * by g_chat from its constructor to its destructor.
 */
#include "Tamsk/home/messages/chat_window.h"

#include "Tamsk/link/link_ends.h"
#include "Tamsk/link/link_senders.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/key_classes.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

namespace {

constexpr std::uint32_t kStringReply = 1989;
constexpr std::uint32_t kStringHelp = 435;
constexpr std::uint32_t kStringSend = 124;
constexpr std::uint32_t kStringCancel = 5;
constexpr std::uint32_t kStringOk = 6;
constexpr std::uint32_t kStringTitle = 1755;
constexpr std::uint32_t kStringHelpPending = 436;
constexpr int kMenuTop = 219;

CChat *g_chat = nullptr;

// Key codes: plain keys, + 51 shifted, + 102 alpha.
constexpr int kShiftedUp = 53, kShiftedDown = 63, kAlphaUp = 104, kAlphaDown = 114;
// The offsets can be checked on these: 55 - 51 = 4 is plain Esc and 70 - 51 = 19 is plain
// Backspace.
constexpr int kShiftedEsc = 55, kShiftedBackspace = 70;

const char16_t *HelpLabel(const TMenuKey *)
{
    // The label follows unreadMessage, which RequestHelp sets, so the menu must be repainted after
    // that flag changes.
    return UiString(g_system && g_system->unreadMessage ? kStringHelpPending : kStringHelp);
}

void ReplyKey(const TMenuKey *, int) { CChat::StartReply(nullptr); }
void HelpKey(const TMenuKey *, int) { CChat::RequestHelp(); }
void OkKey(const TMenuKey *, int) { CChat::Close(); }
void SendKey(const TMenuKey *, int) { CChat::SendReply(); }
void CancelKey(const TMenuKey *, int) { CChat::CancelReply(); }

const TMenuKey kReplyKey{nullptr, kStringReply, {}, ReplyKey, nullptr};
const TMenuKey kHelpKey{HelpLabel, 0, {}, HelpKey, nullptr};
const TMenuKey kOkKey{nullptr, kStringOk, {}, OkKey, nullptr};
const TMenuKey kSendKey{nullptr, kStringSend, {}, SendKey, nullptr};
const TMenuKey kCancelKey{nullptr, kStringCancel, {}, CancelKey, nullptr};

const TMenuDef kChatMenu{{&kReplyKey, &BlankMenuKey(), &kHelpKey, &BlankMenuKey(), &BlankMenuKey(), &kOkKey},
                         0, nullptr};
const TMenuDef kReplyMenu{{&BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &kCancelKey,
                           &kSendKey},
                          0, nullptr};

bool InputCanArrive() { return g_eventQueue && g_eventQueue->HasInputSource(); }

bool CloseChatHook()
{
    // Closes the chat only while it has the focus itself; with a reply being typed the command
    // line has it, and this returns false.
    if (!g_chat || !g_desktop || g_desktop->Focus() != g_chat)
        return false;
    delete g_chat;
    return true;
}

void OpenChatHook() { CChat::Open(); }

} // namespace

CChat *CChat::Open()
{
    // An open chat is wrapped again and repainted instead of being created twice, which also
    // scrolls it back to the bottom.
    if (g_chat) {
        g_chat->Layout();
        g_chat->flags |= kFlagNeedsRepaint;
        return g_chat;
    }
    // A calculator without input (the desktop's own contexts) shows no screens.
    if (!g_system || !g_desktop || !InputCanArrive())
        return nullptr;
    // A popup that will not close keeps the chat from opening.
    if (!g_system->CloseAllPopups(nullptr))
        return nullptr;
    return new (std::nothrow) CChat();
}

bool CChat::IsOpen() { return g_chat != nullptr; }

CChat *CChat::Current() { return g_chat; }

void CChat::Close()
{
    if (!g_chat || !g_desktop)
        return;
    // During a reply the command line is on top, so the window beneath it is the one to compare. A
    // chat covered by anything else stays open.
    Cwindow *top = g_desktop->Focus();
    if (auto *line = dynamic_cast<CCommandLine *>(top))
        top = line->previousFocus;
    if (top == g_chat)
        delete g_chat;
}

CChat::CChat() : Cwindow(g_desktop, 0, 0, kScreenWidth, kMenuTop)
{
    g_chat = this;
    background = ThemeColour(kThemeBackground);
    if (Cmenu *menu = SystemMenu())
        menu->SetMenu(&kChatMenu, true);
    // Must be read before SetFocus below, or the window would remember itself and the destructor
    // could not give the focus back.
    previousFocus = g_desktop->Focus();
    g_desktop->HideCursor();
    g_desktop->SetFocus(this);
    // Paired with PopContext in the destructor, as SetMenu above is with PopMenu.
    if (CCommandLine *line = SystemCommandLine())
        line->PushContext(this, kHelpTopic, nullptr, nullptr, nullptr);
    g_desktop->MoveChild(this, 0);
    SaveBackground();
    Layout();
}

CChat::~CChat()
{
    // Cleared first, so that code reached during the teardown finds no open chat.
    g_chat = nullptr;
    if (CCommandLine *line = SystemCommandLine()) {
        // A reply still being typed is ended here, and the command line must not keep a pointer to
        // this window once it is gone.
        if (line->previousFocus == this) {
            if (!line->IsHidden())
                CloseCommandLineEdit(this);
            line->previousFocus = nullptr;
        }
    }
    if (Cmenu *menu = SystemMenu())
        menu->PopMenu(true);
    if (CCommandLine *line = SystemCommandLine())
        line->PopContext();
    if (g_desktop) {
        g_desktop->HideCursor();
        // The focus goes back only if this window had it or nobody has; a window that took it
        // meanwhile keeps it.
        if (g_desktop->Focus() == this || !g_desktop->Focus())
            g_desktop->SetFocus(previousFocus);
    }
}

int CChat::FontSize() const { return SystemTextSize(); }

int CChat::LineHeight() const { return GetFontHeight(FontSize()); }

void CChat::Layout()
{
    const int count = g_system ? std::min<int>(g_system->chatCount, ChatCapacity) : 0;
    int total = 0;
    for (int i = 0; i < ChatCapacity; ++i) {
        // All slots are cleared, also those past the count, so no lines of deleted messages
        // remain.
        m_lines[i].clear();
        if (i < count && g_system->chatMessages[i])
            WrapTextLines(g_system->chatMessages[i], m_lines[i], width * 7 / 8, FontSize(), false, false, false);
        total += static_cast<int>(m_lines[i].size());
    }
    // The range is what does not fit below the title bar. If 20 lines of 16 pixels met a visible
    // area of 200, the limit would be 320 - 200 = 120; text that fits gives 0.
    m_scrollLimit = std::max(0, total * LineHeight() - height + kTitleHeight);
    m_scrollOffset = 0;
}

bool CChat::Scroll(int amount)
{
    m_scrollOffset = std::clamp(m_scrollOffset + amount, 0, m_scrollLimit);
    flags |= kFlagNeedsRepaint;
    // True only strictly between both ends, which tells the callers whether repeating the key
    // could still move the text.
    return m_scrollOffset > 0 && m_scrollOffset < m_scrollLimit;
}

void CChat::Paint()
{
    const int lineHeight = LineHeight();
    const std::uint16_t text = ThemeColour(kThemeText);
    const std::uint16_t fill = ThemeColour(kThemeBackground);
    const int count = g_system ? std::min<int>(g_system->chatCount, ChatCapacity) : 0;
    // Painting runs from the bottom up, with message 0 lowest. A positive offset starts below the
    // window, which pushes the text down and brings higher messages into view.
    int y = height + m_scrollOffset;
    int lastRow = height;
    for (int m = 0; m < count && y + lineHeight > kTitleHeight; ++m) {
        const char16_t *message = g_system->chatMessages[m];
        // Bit m of chatFlags marks message m as sent; sent messages are drawn at the right, the
        // others at the left.
        const bool sent = g_system->chatFlags & (1u << m);
        const std::vector<TTextLine> &lines = m_lines[m];
        for (int k = static_cast<int>(lines.size()) - 1; k >= 0 && y >= kTitleHeight; --k) {
            y -= lineHeight;
            // Lines scrolled out below the window still count for the position but are not drawn.
            if (y > height)
                continue;
            FillRectAlpha(0, y, width, lineHeight, fill, 255);
            // Exactly the units of this line, however long it is.
            const std::u16string line(message + lines[k].start, static_cast<std::size_t>(lines[k].length));
            const std::uint64_t options =
                TextOptions(width - 4, FontSize(), text, fill, sent ? text_option::kRight : 0);
            DrawText(line.c_str(), 2, y, options);
            lastRow = y;
        }
    }
    // Clears what lies between the title bar and the topmost line. With no messages lastRow is
    // still height, so the whole area is filled.
    if (lastRow > kTitleHeight)
        FillRectAlpha(0, kTitleHeight, width, lastRow - kTitleHeight, fill, 255);
    // Drawn last, because the topmost line may reach into the title bar and has to be covered.
    DrawWindowTitleId(this, kStringTitle, nullptr, true);
}

bool CChat::OnPointer(TEvent *event, bool fromPopup)
{
    if (event->type == kEventTap)
        return HitTitleBarButton(event, x, y, 0, 0, width);
    if (event->type == kEventDrag) {
        // The drag's y is used directly as the amount, so positive values move toward the higher
        // messages.
        Scroll(event->y);
        return true;
    }
    return Cwindow::OnPointer(event, fromPopup);
}

int CChat::RepeatScroll(Cwindow *focus, int argument, int)
{
    // The focus may have changed between repeats, so the window is checked again. 0 is returned
    // once an end is reached.
    auto *chat = dynamic_cast<CChat *>(focus);
    return chat && chat->Scroll(argument) ? 1 : 0;
}

void CChat::DeleteAllMessages()
{
    // The texts are owned by g_system and freed here. The caller must have checked g_system, as
    // OnKey does.
    for (char16_t *&message : g_system->chatMessages) {
        std::free(message);
        message = nullptr;
    }
    g_system->chatCount = 0;
    g_system->chatFlags = 0;
    Layout();
    flags |= kFlagNeedsRepaint;
}

bool CChat::OnKey(TEvent *event)
{
    const int code = event->KeyCode();
    const int lineHeight = LineHeight();
    const int page = height - kTitleHeight;
    auto scroll = [&](int amount) {
        // Key repeat is started only while there is room left to scroll.
        if (Scroll(amount))
            FocusWithKeyRepeat(*event, this, RepeatScroll, amount);
        return true;
    };
    switch (code) {
    case kKeyUp: return scroll(lineHeight);
    case kKeyDown: return scroll(-lineHeight);
    case kShiftedUp: return scroll(page);
    case kShiftedDown: return scroll(-page);
    // Adding the full limit reaches the end from any position: at offset 50 with a limit of 120,
    // the sum of 170 is clamped to 120.
    case kAlphaUp: Scroll(m_scrollLimit); return true;
    case kAlphaDown: Scroll(-m_scrollLimit); return true;
    case kKeyEsc:
    case kKeyEnter:
    // The object is gone after this, so nothing but the return may follow.
    case kKeyOn: delete this; return true;
    case kKeyBackspace:
    case kShiftedEsc:
    case kShiftedBackspace:
        if (g_system)
            DeleteAllMessages();
        return true;
    default: break;
    }
    // Keys that would switch views are refused with a flash and count as handled, so they do not
    // act behind the chat.
    if (IsViewSwitchKey(code)) {
        FlashForbidden();
        return true;
    }
    return false;
}

bool CChat::OnText(TEvent *event)
{
    StartReply(event->text);
    return true;
}

bool CChat::OnEscape(Cwindow *)
{
    delete this;
    return true;
}

void CChat::Refresh() { DrawTitleStatus(this); }

bool CChat::Copy(TTextBuffer &buffer)
{
    if (!g_system)
        return false;
    for (int i = 0; i < g_system->chatCount && i < ChatCapacity; ++i) {
        if (!g_system->chatMessages[i])
            continue;
        // Each message ends with a line break. A failed append stops the copy and returns false,
        // with the earlier messages already in the buffer.
        if (!AppendToTextBuffer(g_system->chatMessages[i], buffer) || !AppendToTextBuffer(u"\n", buffer))
            return false;
    }
    return true;
}

void CChat::StartReply(const char16_t *firstText)
{
    if (!g_chat || !g_system)
        return;
    // Carries the character that started the reply into the editor, so it is not lost. With a null
    // text no event is passed and the line starts without it.
    TEvent event;
    event.type = kEventText;
    event.text = firstText;
    EditInCommandLine(g_chat, &kReplyMenu, ReplyKeyHook, firstText ? &event : nullptr, false, 0, nullptr, false,
                      g_system->IsRPNEntry());
}

void CChat::SendReply()
{
    CCommandLine *line = SystemCommandLine();
    if (!g_chat || !line || !g_system)
        return;
    // Taken before the edit is closed, while the line still has it. The text then has one owner:
    // AddChatMessage receives it on success, otherwise it is freed below.
    char16_t *text = line->GetText(true);
    CloseCommandLineEdit(g_chat);
    g_system->saveBeforePowerOff = 1;
    // A reply the link did not take is not listed as sent.
    if (LinkSendChat(text))
        g_system->AddChatMessage(text, true);
    else
        std::free(text);
}

void CChat::CancelReply()
{
    if (g_chat)
        CloseCommandLineEdit(g_chat);
}

void CChat::RequestHelp()
{
    if (!g_system)
        return;
    if (!IsUSBConnected()) {
        FlashForbidden();
        return;
    }
    g_system->saveBeforePowerOff = 1;
    // A null text is what makes this a request for help rather than a reply. The flag is set only
    // if the link took it.
    if (LinkSendChat(nullptr))
        g_system->unreadMessage = 1;
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

bool CChat::ReplyKeyHook(Cwindow *window, TEvent *event, bool before)
{
    if (!before || !event->IsKey())
        return false;
    auto *line = dynamic_cast<CCommandLine *>(window);
    const int code = event->KeyCode();
    // Esc ends the reply only when nothing is typed; with text in the line it is left to the
    // line's own handling.
    const bool ending = code == kKeyOn || (code == kKeyEsc && line && line->IsEmpty());
    if (code == kKeyEnter || ending) {
        Cmenu *menu = SystemMenu();
        // With a temporary menu up, these keys only dismiss that menu. Without this step Enter
        // would send the reply and On would drop it.
        if (menu && (menu->current.mask & menu_mask::kTemporary)) {
            menu->PopMenu(true);
            if (line)
                line->ResetInputState();
            return true;
        }
        if (code == kKeyEnter)
            SendReply();
        else
            CancelReply();
        return true;
    }
    if (IsViewSwitchKey(code)) {
        FlashForbidden();
        return true;
    }
    return false;
}

void InstallChatHooks()
{
    // The current hooks are read first and only two replaced, so those installed by others stay in
    // place.
    TViewHooks hooks = ViewHooks();
    hooks.openChat = OpenChatHook;
    hooks.closeChat = CloseChatHook;
    SetViewHooks(hooks);
}
