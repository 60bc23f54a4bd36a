// The Plot view of the Inference app: the sampling distribution of the
// current test or interval with the P-value area (or, while α is being
// adjusted, the rejection region) or the confidence region shaded, a marker
// at the observed value, and captions. α or C steps by 0.01 from the keys.
#pragma once

#include "Tamsk/apps/inference/inference_plot_model.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace inference {

struct TInferAppData;

class CInferPlot : public Cwindow {
public:
    CInferPlot();
    ~CInferPlot() override;

    int GetHelpTopic() override { return m_helpTopic; }
    void Paint() override;
    bool OnKey(TEvent *event) override;

    // Key 1: the adjust mode of the current Method (tests α, intervals C).
    void ToggleAdjust();
    bool Adjusting() const;
    // One step of α or C (up: +0.01); false when it stops (at 0.01 or 0.99,
    // or a failed computation, whose message is shown).
    bool Step(bool up);

    // The model of the last paint (valid when Drawn()).
    const TPlotModel &Model() const { return m_model; }
    bool Drawn() const { return m_drawn; }
    const std::vector<std::uint8_t> &Heights() const { return m_heights; }
    // The texts of the last paint: the top caption line and the bottom line.
    const std::u16string &TopCaption() const { return m_top; }
    const std::u16string &BottomCaption() const { return m_bottom; }
    // The key-2 caption ("α=0.05" or "C=0.99"); empty when no adjust mode is on.
    std::u16string AdjustCaption() const;

private:
    bool Inputs(const TInferAppData &data, TPlotInputs &in) const;
    void DrawCaptions(const TInferAppData &data, int lineHeight);

    bool m_alphaAdjust = false;
    bool m_confAdjust = false;
    int m_helpTopic = 306;
    Cwindow *m_previous = nullptr;
    bool m_heightsCached = false;
    std::vector<std::uint8_t> m_heights;
    TPlotModel m_model{};
    bool m_drawn = false;
    std::u16string m_top, m_bottom;
};

void OpenPlotView();
void ClosePlotView();
CInferPlot *CurrentPlotView();

} // namespace inference
