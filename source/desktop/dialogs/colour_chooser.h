// CColorChooseDialog: picks one of ten fixed colours from a row of colour
// wells. Colours dropped onto a well change the dialog's own copy of the
// palette only.
#pragma once

#include <QColor>
#include <QDialog>
#include <array>
#include <cstdint>

class QColorWell;

inline constexpr int ColourPaletteSize = 10;

// The process-wide palette, ARGB, set on first use and never changed.
const std::array<std::uint32_t, ColourPaletteSize> &ChooserPalette();

class CColorChooseDialog : public QDialog {
    Q_OBJECT
public:
    // The initial colour as RGB; its alpha plays no part in matching.
    explicit CColorChooseDialog(std::uint32_t initial);

    QColor chosenColor() const { return m_chosen; }
    QColorWell *well() const { return m_well; }
    const std::array<std::uint32_t, ColourPaletteSize> &colourValues() const { return m_values; }

public slots:
    void selected(int row, int column);

private:
    QColor m_chosen;
    std::array<std::uint32_t, ColourPaletteSize> m_values{};
    QColorWell *m_well = nullptr;
};
