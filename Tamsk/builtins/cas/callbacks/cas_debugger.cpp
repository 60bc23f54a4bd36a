// The CAS debugger page as text, and what each key does at a stop.
#include "Tamsk/builtins/cas/callbacks/cas_debugger.h"

#include "Tamsk/system/views_keys/event_loop.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/utf8_to_wide.h"
#include "Tamsk/ui/windows/event_queue.h"

#include <cstddef>
#include <cstdlib>

namespace {

// The first `limit` characters of a UTF-8 text (whole code points).
std::string FirstChars(const std::string &text, std::size_t limit)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a code point and are not counted, so a cut can only
        // fall before a lead byte. With limit 2, "aéb" (bytes 61 C3 A9 62) counts 61 and C3, skips
        // A9 and cuts at 62, giving "aé".
        if ((byte & 0xC0) == 0x80)
            continue;
        if (chars == limit)
            return text.substr(0, i);
        ++chars;
    }
    return text;
}

// A listing line: its mark, its number, a space and its text.
void AppendLine(std::string &out, const char *mark, int number, const std::string &text)
{
    out.append(mark).append(std::to_string(number)).append(" ").append(text).append("\n");
}

CTerminal *Terminal() { return g_system ? &g_system->terminal : nullptr; }

void Write(const std::string &text)
{
    CTerminal *terminal = Terminal();
    // The wide copy belongs to this function and is freed below; without a terminal the pointer
    // stays null, which free accepts.
    char16_t *wide = terminal ? Utf8ToNewWideText(text.c_str()) : nullptr;
    if (wide)
        terminal->Print(wide, false, true);
    std::free(wide);
}

bool InputCanArrive() { return g_eventQueue && g_eventQueue->HasInputSource(); }

// The prompt answers keys without dispatching them: the answered entries at
// the head of the queue are taken off so that the queue never fills.
void DropAnswered()
{
    // Stops at the first entry still waiting to be handled, so live events keep their order; an
    // answered entry behind one stays queued until a later call. The queue pointer is not tested
    // here, so callers must know that it exists.
    while (TQueueEntry *entry = g_eventQueue->Peek()) {
        if (entry->event.type != kEventDropped)
            break;
        g_eventQueue->Next();
    }
}

// Moves the terminal's first shown line down by one while its end is hidden.
void ShowOneMore(CTerminal *terminal)
{
    if (!terminal || terminal->atEnd)
        return;
    terminal->dragMark = terminal->firstShown;
    terminal->ScrollDown(1);
    terminal->Paint();
}

} // namespace

std::string CasDebugPageText(const TCasDebugPage &page)
{
    const int n = page.instruction;
    std::string out = "=== line ";
    out.append(std::to_string(n));
    if (page.inCall) {
        out.append(" in ").append(page.name).append("(").append(page.arguments).append(")\n");
        const auto lines = static_cast<long long>(page.listing.size());
        // Instructions count from 1 and the listing from 0. For n = 5 in a listing of 6 lines the
        // page shows "_4", ">5" and " 6", and k = 2 fails the bound. An n outside the listing
        // prints no lines; the signed line count keeps n = 0 from wrapping round.
        if (n >= 1 && n - 1 < lines) {
            if (n >= 2)
                AppendLine(out, "_", n - 1, page.listing[static_cast<std::size_t>(n - 2)]);
            for (int k = 0; k < 3 && n - 1 + k < lines; ++k)
                AppendLine(out, k == 0 ? ">" : " ", n + k, page.listing[static_cast<std::size_t>(n - 1 + k)]);
        }
        if (!page.breakpoints.empty())
            out.append(",\nbreakpoint ").append(page.breakpoints).append("\n");
    } else {
        out.append(page.entry0).append("\n");
    }
    out.append("*** F2: next, F6: help | local vars:\n");
    // The shorter of the two lists ends the loop, so a name without a value is left out.
    for (std::size_t i = 0; i < page.localNames.size() && i < page.localValues.size(); ++i)
        out.append(page.localNames[i]).append(" := ").append(FirstChars(page.localValues[i], CasDebugValueChars)).append(",   ");
    out.append("\n");
    return out;
}

TCasDebugKey CasDebugKeyStep(int key, TCasStepFlags *flags)
{
    // Key 0 leaves with the flags as they came in. Keys 1 to 3 set both stepping flags, so nothing
    // carries over from the previous stop, while 4 and 11 add kill and keep the stepping flags.
    switch (key) {
    case 0: return CasDebugKeyLeave;
    case 1:
        flags->singleStep = true;
        flags->stepIn = false;
        return CasDebugKeyLeave;
    case 2:
        flags->singleStep = true;
        flags->stepIn = true;
        return CasDebugKeyLeave;
    case 3:
        flags->singleStep = false;
        flags->stepIn = false;
        return CasDebugKeyLeave;
    case 4:
    case 11:
        flags->kill = true;
        return CasDebugKeyLeave;
    case 5: return CasDebugKeyHelp;
    case 9: return CasDebugKeyScrollUp;
    case 15: return CasDebugKeyScrollDown;
    default: return CasDebugKeyIgnored;
    }
}

void CasDebugShowPage(const std::string &page)
{
    if (CTerminal *terminal = Terminal()) {
        terminal->Clear();
        terminal->atEnd = true;
    }
    Write(page);
}

TCasStepFlags CasDebugReadKeys(TCasStepFlags flags)
{
    // Tested again before each wait: if the input source goes away, the prompt ends with the
    // current flags instead of waiting for ever. It also covers the uses of g_eventQueue in the
    // body.
    while (InputCanArrive()) {
        const int key = WaitKey(250);
        DropAnswered();
        if (key < 0 || key > 50)
            continue;
        CTerminal *terminal = Terminal();
        switch (CasDebugKeyStep(key, &flags)) {
        case CasDebugKeyLeave:
            // Repeats of the key that answered are not typed into what follows.
            g_eventQueue->PurgeKey(key);
            DropAnswered();
            return flags;
        case CasDebugKeyHelp:
            Write(CasDebugHelpText);
            // Each call moves the view one line at most and does nothing once the end is shown, so
            // a help text that already fits is not scrolled.
            ShowOneMore(terminal);
            ShowOneMore(terminal);
            break;
        case CasDebugKeyScrollUp:
            if (terminal && terminal->firstShown > 0) {
                --terminal->firstShown;
                terminal->Paint();
            }
            break;
        case CasDebugKeyScrollDown: ShowOneMore(terminal); break;
        case CasDebugKeyIgnored: break;
        }
    }
    return flags;
}
