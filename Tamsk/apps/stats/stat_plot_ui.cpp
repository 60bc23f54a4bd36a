#include "Tamsk/apps/stats/stat_plot_ui.h"

#include "Tamsk/ui/desktop.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kStatisticsDecorations = 0x00200020;

} // namespace

std::uint32_t CStatPlotUI::GetDecoratorStyle() const
{
    return Grapher::GetDecoratorStyle() | kStatisticsDecorations;
}

TStatTraceWord TStatTraceWord::From(std::int32_t word)
{
    const auto bits = static_cast<std::uint32_t>(word);
    TStatTraceWord out;
    out.fit = (bits & 1) != 0;
    out.analysis = static_cast<int>((bits >> 1) & 7);
    out.point = bits >> 4;
    return out;
}

std::int32_t TStatTraceWord::Word() const
{
    const std::uint32_t bits = (fit ? 1u : 0u) | (static_cast<std::uint32_t>(analysis & 7) << 1) | point << 4;
    return static_cast<std::int32_t>(bits);
}

void TStatScreenWindows::Add(Cwindow *window)
{
    if (window && std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
        m_windows.push_back(window);
}

void TStatScreenWindows::Remove(Cwindow *window)
{
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
}

Cwindow *TStatScreenWindows::Current() const
{
    if (!g_desktop)
        return nullptr;
    for (Cwindow *window : m_windows)
        if (window->parent == g_desktop)
            return window;
    return nullptr;
}
