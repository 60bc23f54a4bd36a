// The Get-from menu of the Menu key (Home and CAS histories, the chat
// window, the held poll, then the focused window's own entries) and the
// Views menu of the current app's program views or extra views.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CChoose2;
class Cwindow;

namespace getFrom {

// What the poll screens lend: whether the poll view shows, the held poll's
// title (empty: none) and the switch to the poll view.
struct TPollHooks {
    bool (*pollViewShown)() = nullptr;
    std::u16string (*pollTitle)() = nullptr;
    void (*showPoll)() = nullptr;
};
void SetPollHooks(const TPollHooks &hooks);
const TPollHooks &PollHooks();

// What a window adds to the menu: where it opens (x, y), its entries, and
// the callback that gets the chosen entry's index among all rows, and
// whether the window is editing now.
struct TWindowEntries {
    bool (*position)(Cwindow *window, int &x, int &y) = nullptr;
    std::vector<std::u16string> (*entries)(Cwindow *window) = nullptr;
    void (*chosen)(Cwindow *window, int index) = nullptr;
    bool (*editing)(Cwindow *window) = nullptr;
};
// Registers a window's entries until it is forgotten.
void SetWindowEntries(Cwindow *window, const TWindowEntries &entries);
void ForgetWindowEntries(Cwindow *window);

// Row kinds of the menu.
enum TGetFromRow : int { kRowHome = 0, kRowCas = 1, kRowMessages = 2, kRowPoll = 3, kRowWindow = 4 };

// Opens the menu over the focused window; null when it could not open.
CChoose2 *OpenGetFromMenu();
// The row kinds of the open menu, in order.
std::vector<int> GetFromRows();
// Whether Home's (RPN stack in RPN entry) and the CAS history hold entries.
bool HomeHistoryEmpty();
bool CasHistoryEmpty();

// The current app's Views menu: the view functions of the app's program
// when it defines any, else the app's views after the sixth; refused (null)
// when there are none.
CChoose2 *OpenAppViewsMenu();

} // namespace getFrom
