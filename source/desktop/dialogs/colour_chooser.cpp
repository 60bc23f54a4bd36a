/*
 * A modal choice of one colour: the constructor copies the fixed palette into m_values, which the
 * well both paints from and writes dropped colours into. The well's selected signal updates
 * m_chosen, and the buttons only accept or reject, so the caller reads chosenColor afterwards.
 */
#include "source/desktop/dialogs/colour_chooser.h"

#include "source/desktop/dialogs/colour_chooser_wells.h"
#include "source/desktop/shell/languages.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>

const std::array<std::uint32_t, ColourPaletteSize> &ChooserPalette()
{
    static const std::array<std::uint32_t, ColourPaletteSize> palette = {
        0xFF0000FF, // blue
        0xFFFF0000, // red
        0xFF008000, // green
        0xFFFFA500, // orange
        0xFF800080, // purple
        0xFFFF00FF, // magenta
        0xFF00FF00, // lime
        0xFF000080, // navy
        0xFF800000, // maroon
        0xFFFFD700, // gold
    };
    return palette;
}

CColorChooseDialog::CColorChooseDialog(std::uint32_t initial)
    : QDialog(nullptr), m_chosen(QColor::fromRgb(initial & 0xFFFFFFu))
{
    // Palette entries are opaque, so alpha is forced before comparing: 0x00FFA500 becomes
    // 0xFFFFA500 and starts at column 3. Without a match the well starts at column 0, but m_chosen
    // keeps the initial colour until a cell is selected.
    const std::uint32_t opaque = initial | 0xFF000000u;
    int start = 0;
    bool matched = false;
    for (int i = 0; i < ColourPaletteSize; ++i) {
        m_values[static_cast<std::size_t>(i)] = ChooserPalette()[static_cast<std::size_t>(i)];
        if (!matched && opaque == ChooserPalette()[static_cast<std::size_t>(i)]) {
            m_chosen = QColor::fromRgba(opaque);
            start = i;
            matched = true;
        }
    }
    m_well = new QColorWell(this, 1, ColourPaletteSize, m_values.data());
    m_well->setCurrentCell(0, start);

    setWindowTitle(trSid("Select color", 2061));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(trSid("OK", 6), QDialogButtonBox::AcceptRole);
    buttons->addButton(trSid("Cancel", 5), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_well, &QWellArray::selected, this, &CColorChooseDialog::selected);

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_well, 0, 0);
    layout->addWidget(buttons, 1, 0);
}

void CColorChooseDialog::selected(int, int column)
{
    // Reads the dialog's copy, not ChooserPalette, so a colour dropped onto the cell is the one
    // chosen. The column is checked because it indexes the array.
    if (column >= 0 && column < ColourPaletteSize)
        m_chosen = QColor::fromRgba(m_values[static_cast<std::size_t>(column)]);
}
