// Textbook cells of the expression list come from the process-wide tree
// cache (shown as typed, laid out once); Show opens a read-only equation
// writer over the list.
#include "Tamsk/eqw/tree/eqw_list_hooks.h"

#include "Tamsk/eqw/layout/eqw_cache.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/eqw/tree/eqw_window.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <new>

namespace {

void *CachedTree(const char16_t *text)
{
    TEqwCacheEntry *entry = EqwCache().Get(text, nullptr);
    return entry ? entry->tree : nullptr;
}

int TreeHeight(void *tree)
{
    return tree ? static_cast<CEqw5Tree *>(tree)->GetHeight() : 0;
}

void DrawTree(void *tree, Cwindow *window, int x, int y, int x0, int y0, int x1, int y1, std::uint16_t colour)
{
    if (tree)
        static_cast<CEqw5Tree *>(tree)->DrawClipped(window, x, y, x0, y0, x1, y1, colour);
}

Cwindow *ShowReadOnly(Cwindow *, int x, int y, int w, int h, const char16_t *text)
{
    if (!g_desktop)
        return nullptr;
    return new (std::nothrow) CEqw5(g_desktop, x, y, w, h, true, text);
}

} // namespace

void InstallEquationListHooks()
{
    TUiServices &ui = UiServices();
    ui.equationTree = CachedTree;
    ui.equationHeight = TreeHeight;
    ui.drawEquation = DrawTree;
    ui.showEquation = ShowReadOnly;
}
