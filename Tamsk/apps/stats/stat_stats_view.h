// The Stats view of Statistics 1Var and 2Var shown and taken down alike: the
// result blocks with data, the view over the desktop with its own menu, and
// the focus back on the Numeric editor when it goes.
#pragma once

#include <cstddef>
#include <vector>

class Cwindow;
struct TMenuDef;

// The indexes of the view's result blocks whose analysis has data.
template <class TData>
std::vector<int> StatBlocksWithData(const TData &data)
{
    std::vector<int> blocks;
    for (std::size_t b = 0; b < data.viewResults.size(); ++b)
        if (data.analyses[data.viewResults[b].Analysis()].count != 0)
            blocks.push_back(static_cast<int>(b));
    return blocks;
}

// Pushes the system menu (when there is one) before the view is made.
void PushStatStatsMenu();

// Shows the new view in front with the focus, and menu as the system menu.
void ShowStatStatsView(Cwindow *view, const TMenuDef &menu);

// After the view was deleted: its menu popped and the focus back on the
// editor (when open), repainted.
void StatStatsViewClosed(Cwindow *editor);
