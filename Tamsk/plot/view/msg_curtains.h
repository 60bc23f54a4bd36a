// Message curtains: a patterned cover over the plot area and the caption
// band with a message box on top, shown while plotting cannot start. The
// box's own keys close it; closing calls the plot view's current curtain,
// which decides what follows: the start curtain runs StartPlot again with
// its flags, the setup curtain opens the app's Plot Setup view.
#pragma once

#include "Tamsk/plot/view/plot_view_windows.h"

#include <cstdint>

class CFFMessageBox;

// The app view a setup curtain opens.
inline constexpr int PlotSetupView = 4;

class CMsgCurtain : public CPatWindow {
public:
    // icon: 0, 1 or 2 (see IconFor).
    CMsgCurtain(Grapher *view, const char16_t *title, const char16_t *text, int icon);
    ~CMsgCurtain() override;
    CMsgCurtain(const CMsgCurtain &) = delete;
    CMsgCurtain &operator=(const CMsgCurtain &) = delete;

    // Whether a saved state may open the curtain again.
    virtual bool MayRestore() const = 0;
    // The box was closed (it is gone already); may delete this curtain.
    virtual void OnClosed() = 0;

    CFFMessageBox *Box() const { return m_box; }
    int Icon() const { return m_icon; }
    // Icon 2 for flag bit 4, else 1 for bit 3, else 0.
    static int IconFor(std::uint32_t flags);

protected:
    Grapher *m_view;

private:
    static int BoxClosed(Cwindow *owner, int result, int argument);

    CPatWindow *m_band = nullptr;
    CFFMessageBox *m_box = nullptr;
    int m_icon;
};

class CMsgCurtainStartPlot : public CMsgCurtain {
public:
    CMsgCurtainStartPlot(Grapher *view, std::uint32_t flags, const char16_t *title, const char16_t *text);
    bool MayRestore() const override { return true; }
    void OnClosed() override;
    std::uint32_t StartFlags() const { return m_flags; }

private:
    std::uint32_t m_flags;
};

class CMsgCurtainPlotSetup : public CMsgCurtain {
public:
    CMsgCurtainPlotSetup(Grapher *view, const char16_t *text);
    bool MayRestore() const override { return false; }
    void OnClosed() override;
};

// The view's curtain replaced by a start curtain (title id 0: none).
void ShowStartPlotCurtain(Grapher *view, std::uint32_t flags, std::uint32_t titleId, std::uint32_t textId);
// The view's curtain replaced by a setup curtain with a setup error's text.
void ShowPlotSetupCurtain(Grapher *view, std::uint32_t textId);
