/*
 * Covers the plot with two patterned windows and a message box, and turns the box's closing into
 * the next action. Both Show functions delete the view's old curtain, build a new one and store it
 * in view->curtain. That field is the way back: the box's callback finds the curtain through it
 * and calls OnClosed.
 */
#include "Tamsk/plot/view/msg_curtains.h"

#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/popups/message_icons.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

// A fine diagonal weave of two colours.
constexpr std::uint16_t kCurtainRows[6] = {0x401, 0x104, 0x410, 0x041, 0x104, 0x410};
constexpr TPattern6 kCurtainPattern{6, 6, kCurtainRows};

const TBitmap *IconBitmap(int icon)
{
    switch (icon) {
    case 1:
        return ErrorIcon();
    case 2:
        return QuestionIcon();
    default:
        return WarningIcon();
    }
}

} // namespace

// Bit 4 is tested first, so flags 0x18 give 2, which IconBitmap turns into the question icon.
int CMsgCurtain::IconFor(std::uint32_t flags) { return (flags & 0x10) ? 2 : (flags & 0x8) ? 1 : 0; }

CMsgCurtain::CMsgCurtain(Grapher *view, const char16_t *title, const char16_t *text, int icon)
    : CPatWindow({0, 0, kScreenWidth, PlotAreaHeight + 1}, kCurtainPattern), m_view(view), m_icon(icon)
{
    if (g_desktop)
        g_desktop->MoveChild(this, 0);
    m_band = new CPatWindow({0, PlotAreaHeight, PlotCaptionWidth, kScreenHeight - PlotAreaHeight}, kCurtainPattern);
    if (g_desktop)
        g_desktop->MoveChild(m_band, 0);
    m_box = new CFFMessageBox(IconBitmap(icon), title, text, BoxClosed, 0);
    // Keys 1-5 of the soft menu are not drawn while the box is up.
    if (g_system)
        g_system->menu.current.mask = (g_system->menu.current.mask & ~menu_mask::kHiddenKeys) | 0x1F;
}

// Still owns the box unless BoxClosed has already set m_box to null.
CMsgCurtain::~CMsgCurtain()
{
    delete m_box;
    delete m_band;
}

int CMsgCurtain::BoxClosed(Cwindow *, int, int)
{
    Grapher *view = GetCurrentGrapher();
    // The cast also gives null when the view has no curtain, and the call is then ignored.
    auto *curtain = view ? dynamic_cast<CMsgCurtain *>(view->curtain) : nullptr;
    if (!curtain)
        return 0;
    // Must come before OnClosed, which may delete the curtain: its destructor would otherwise
    // delete the box again.
    curtain->m_box = nullptr;   // the box deletes itself before calling back
    curtain->OnClosed();
    return 0;
}

// The icon comes from the full flags, but bits 3 and 4 are dropped from the stored ones: 0x11
// shows icon 2 and later restarts with 0x01.
CMsgCurtainStartPlot::CMsgCurtainStartPlot(Grapher *view, std::uint32_t flags, const char16_t *title,
                                           const char16_t *text)
    : CMsgCurtain(view, title, text, IconFor(flags)), m_flags(flags & ~0x18u)
{
}

void CMsgCurtainStartPlot::OnClosed()
{
    // Copied to locals because DeleteCurtain destroys this object, and its members with it.
    Grapher *view = m_view;
    const std::uint32_t flags = m_flags;
    view->DeleteCurtain();   // this curtain
    view->StartPlot(flags);
}

CMsgCurtainPlotSetup::CMsgCurtainPlotSetup(Grapher *view, const char16_t *text)
    : CMsgCurtain(view, nullptr, text, 0)
{
}

// Only switches the app view; the curtain stays in view->curtain.
void CMsgCurtainPlotSetup::OnClosed()
{
    if (UiServices().showAppView)
        UiServices().showAppView(PlotSetupView);
}

void ShowStartPlotCurtain(Grapher *view, std::uint32_t flags, std::uint32_t titleId, std::uint32_t textId)
{
    view->DeleteCurtain();
    view->curtain = new CMsgCurtainStartPlot(view, flags, titleId ? PlotViewString(titleId) : nullptr,
                                             PlotViewString(textId));
}

void ShowPlotSetupCurtain(Grapher *view, std::uint32_t textId)
{
    view->DeleteCurtain();
    view->curtain = new CMsgCurtainPlotSetup(view, PlotViewString(textId));
}
