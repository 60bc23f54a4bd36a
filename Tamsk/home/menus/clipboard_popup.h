// The clipboard popup of the shifted Menu key: a centred box of the
// clipboard's text and the entry line's recent texts, newest first. A
// choice pastes the entry into the window that had the focus; the soft keys
// show an entry in a read-only equation writer or close the box, and the
// delete keys remove one entry or all of them after a confirmation.
#pragma once

#include <string>
#include <vector>

class CChoose2;
class Cwindow;
struct TClipboardRecord;

namespace clipboardPopup {

// Where an entry comes from: the clipboard, or entry text n (0 newest).
inline constexpr int kSourceClipboard = -1;

struct TClipboardEntry {
    int source = kSourceClipboard;
    std::u16string text;
};

// The entries of the current system, in the popup's order.
std::vector<TClipboardEntry> ClipboardEntries();

// Opens the popup over the focused window at a row (clamped to the entries);
// null when there is no entry, no focused window or no room for the box.
CChoose2 *OpenClipboardPopup(int selection = 0);
// The open popup's box, or null.
CChoose2 *ClipboardPopupBox();

// A window kind that pastes the clipboard record itself (a block of its own
// kind): true when the window is of that kind and took the record; false
// leaves the record to the next acceptor and, in the end, the text paste.
using TClipboardAcceptor = bool (*)(Cwindow *window, const TClipboardRecord &record);
// Adds an acceptor once (adding the same one again changes nothing).
void AddClipboardAcceptor(TClipboardAcceptor acceptor);

// Fills the shifted Menu key's hook of the UI services.
void InstallClipboardPopup();

} // namespace clipboardPopup
