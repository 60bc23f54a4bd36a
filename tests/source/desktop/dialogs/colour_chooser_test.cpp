// The colour chooser: its ten wells, keyboard and mouse picking, and colours
// dropped onto a well, which change the dialog's own copy only.
#include "source/desktop/dialogs/colour_chooser.h"
#include "source/desktop/dialogs/colour_chooser_wells.h"
#include "source/desktop/shell/languages.h"
#include "tests/source/desktop/desktop_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

// Both are 0xAARRGGBB with full alpha, the form in which the dialog reports its colours. kGreen is
// the palette's entry at well 2, and kRed is what a later test drops over it.
constexpr std::uint32_t kGreen = 0xFF008000;
constexpr std::uint32_t kRed = 0xFFFF0000;

// Holds no dialog: each test builds its own, because the initial colour is a constructor argument.
// The helpers aim at row 0, which is enough for the dialog's single row of wells.
class ColourChooser : public testing::Test {
protected:
    void SetUp() override
    {
        desktopApplication();
        // The language has to be set before a dialog is built, since the title is compared with
        // its English wording.
        setDesktopLanguageIndex(1);
    }
    void TearDown() override { setDesktopLanguageIndex(-1); }

    // Straight to the well: the application would map a drop's position
    // to the drag's target window, and no drag runs here.
    static void deliver(QWellArray *well, QEvent *event) { static_cast<QObject *>(well)->event(event); }

    static void click(QWellArray *well, int column)
    {
        // The cell's rectangle is in the well's own coordinates, which is also what QTest and the
        // drop event expect, so no mapping is needed.
        const QPoint centre = well->cellRect(0, column).center();
        QTest::mousePress(well, Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseRelease(well, Qt::LeftButton, Qt::NoModifier, centre);
    }

    // Drops the colour onto the well's cell as a drag from elsewhere would.
    static bool drop(QWellArray *well, int column, const QColor &colour)
    {
        // The event keeps just a pointer to the mime data, so this local has to outlive the
        // delivery below.
        QMimeData mime;
        mime.setColorData(colour);
        QDropEvent event(QPointF(well->cellRect(0, column).center()), Qt::CopyAction, &mime, Qt::LeftButton,
                         Qt::NoModifier);
        // Cleared first, so that an accepted event afterwards can only be the well's doing.
        event.setAccepted(false);
        deliver(well, &event);
        return event.isAccepted();
    }
};

TEST_F(ColourChooser, StartsOnTheMatchingWellIgnoringAlpha)
{
    // The first three rows find their well although their alpha differs from the palette's FF:
    // 0x7F008000 and 0x008000 both land on well 2 and come back as 0xFF008000. The last row also
    // starts on a well, number 0, yet the chosen colour stays 0xFF123456, so the starting well
    // alone does not decide the colour.
    const struct {
        std::uint32_t initial;
        int well;
        std::uint32_t chosen;
    } cases[] = {
        {0x008000, 2, kGreen},           // green without alpha
        {0x7F008000, 2, kGreen},         // another alpha
        {0xFFD700, 9, 0xFFFFD700},       // the last colour
        {0x123456, 0, 0xFF123456},       // not in the palette: unchanged
    };
    for (const auto &c : cases) {
        CColorChooseDialog dialog(c.initial);
        EXPECT_EQ(dialog.well()->currentColumn(), c.well) << std::hex << c.initial;
        // Current and selected are separate states: the initial colour moves the current cell,
        // while -1 says that nothing has been selected yet.
        EXPECT_EQ(dialog.well()->selectedColumn(), -1);
        EXPECT_EQ(dialog.chosenColor().rgba(), c.chosen) << std::hex << c.initial;
    }
    CColorChooseDialog dialog(0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select color"));
    EXPECT_EQ(dialog.well()->numColumns(), ColourPaletteSize);
    // Ten columns of 28 pixels in one row 24 high, so 280 by 24.
    EXPECT_EQ(dialog.well()->sizeHint(), QSize(10 * 28, 24));
}

TEST_F(ColourChooser, ArrowsStopAtTheEndsAndSpaceSelects)
{
    CColorChooseDialog dialog(0x0000FF);
    QColorWell *well = dialog.well();
    dialog.show();
    QSignalSpy selected(well, &QWellArray::selected);
    QTest::keyClick(well, Qt::Key_Left);
    QTest::keyClick(well, Qt::Key_Up);
    QTest::keyClick(well, Qt::Key_Down);
    EXPECT_EQ(well->currentColumn(), 0);
    EXPECT_EQ(well->currentRow(), 0);
    // Fifteen presses are more than the nine steps from column 0 to column 9, so the surplus six
    // must change nothing.
    for (int i = 0; i < 15; ++i)
        QTest::keyClick(well, Qt::Key_Right);
    EXPECT_EQ(well->currentColumn(), 9) << "no wrap-around";
    QTest::keyClick(well, Qt::Key_Left);
    EXPECT_EQ(selected.count(), 0) << "moving selects nothing";
    QTest::keyClick(well, Qt::Key_Space);
    ASSERT_EQ(selected.count(), 1);
    // The signal's second argument is the column: 8, one step left of the last well.
    EXPECT_EQ(selected.at(0).at(1).toInt(), 8);
    // Read by name through Qt's property system. A missing property would give 0 here, not 8.
    EXPECT_EQ(well->property("selectedColumn").toInt(), 8);
    EXPECT_EQ(dialog.chosenColor().rgba(), 0xFF800000u) << "maroon";

    // With no current cell Space clears the selection and emits nothing.
    well->setCurrentCell(-1, 3);
    // The row of -1 voids the whole cell, so the valid column 3 is not kept either.
    EXPECT_EQ(well->currentColumn(), -1);
    QTest::keyClick(well, Qt::Key_Space);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(well->selectedColumn(), -1);
    EXPECT_EQ(well->selectedRow(), -1);
}

TEST_F(ColourChooser, ClickingAWellChoosesItsColour)
{
    // The initial colour is not in the palette, so the orange below can come from nothing but the
    // click.
    CColorChooseDialog dialog(0x123456);
    dialog.show();
    click(dialog.well(), 3);
    EXPECT_EQ(dialog.well()->selectedColumn(), 3);
    EXPECT_EQ(dialog.chosenColor().rgba(), 0xFFFFA500u) << "orange";
}

TEST_F(ColourChooser, ADroppedColourChangesOnlyThisDialogsCopy)
{
    {
        CColorChooseDialog dialog(0);
        dialog.show();
        // Well 2 holds green until now. The dropped red has alpha 10 and must be stored with alpha
        // FF, which is what kRed has.
        EXPECT_TRUE(drop(dialog.well(), 2, QColor(255, 0, 0, 10)));
        EXPECT_EQ(dialog.colourValues()[2], kRed) << "alpha made opaque";
        EXPECT_EQ(dialog.well()->selectedColumn(), -1) << "a drop selects nothing";
        // Still the initial 0, made opaque: changing a well's colour does not change the choice.
        EXPECT_EQ(dialog.chosenColor().rgba(), 0xFF000000u);
        // Selecting the well now yields the dropped red, so a selection reads the dialog's copy
        // and not the shared palette.
        click(dialog.well(), 2);
        EXPECT_EQ(dialog.chosenColor().rgba(), kRed);
        // Mime data without a colour is refused.
        QMimeData text;
        text.setText(QStringLiteral("red"));
        QDropEvent event(QPointF(dialog.well()->cellRect(0, 4).center()), Qt::CopyAction, &text, Qt::LeftButton,
                         Qt::NoModifier);
        event.setAccepted(false);
        deliver(dialog.well(), &event);
        EXPECT_FALSE(event.isAccepted());
        EXPECT_EQ(dialog.colourValues()[4], ChooserPalette()[4]);
    }
    // Built after the first dialog is gone. Green at well 2 in both the new copy and the palette
    // shows that the drop did not reach the shared values.
    CColorChooseDialog again(0);
    EXPECT_EQ(again.colourValues()[2], kGreen);
    EXPECT_EQ(ChooserPalette()[2], kGreen);
}

TEST_F(ColourChooser, APressThatTurnsIntoADragSelectsNothing)
{
    CColorChooseDialog dialog(0);
    dialog.show();
    QColorWell *well = dialog.well();
    // Gives the well a known selection, so that the checks at the end can tell "kept" from "never
    // set".
    click(well, 5);
    ASSERT_EQ(well->selectedColumn(), 5);
    // The drag itself would run a nested loop; here the press starts outside
    // the wells, so the move only resets the current cell and ends the press.
    const QPoint outside(well->width() + 40, 5);
    QTest::mousePress(well, Qt::LeftButton, Qt::NoModifier, outside);
    // Built by hand to carry the left button as held, with no button changing state. The 30 pixels
    // are well beyond Qt's usual drag distance, so the move counts as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(outside + QPoint(30, 0)), QPointF(well->mapToGlobal(outside)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(well, &move);
    QTest::mouseRelease(well, Qt::LeftButton, Qt::NoModifier, outside);
    EXPECT_EQ(well->selectedColumn(), 5) << "the release after a drag selects nothing";
    EXPECT_EQ(well->currentColumn(), 5) << "the current cell went back to the selection";
    EXPECT_EQ(dialog.chosenColor().rgba(), 0xFFFF00FFu);
}

TEST_F(ColourChooser, CellFillsAndScreenshot)
{
    QWellArray array(2, 3, nullptr);
    // A cell whose fill was never set answers with a default brush, the same answer as for a cell
    // outside the array below.
    EXPECT_EQ(array.cellFill(0, 0), QBrush());
    array.setCellFill(1, 2, QBrush(Qt::red));
    array.setCellFill(5, 5, QBrush(Qt::blue)); // outside: ignored
    EXPECT_EQ(array.cellFill(1, 2).color(), QColor(Qt::red));
    EXPECT_EQ(array.cellFill(5, 5), QBrush());
    // Two columns of 28 pixels lie to the left of column 2, hence 56.
    EXPECT_EQ(array.cellLeft(2), 56);
    array.setLayoutDirection(Qt::RightToLeft);
    // Right to left mirrors the three columns: column 2 now starts at 0, so x = 1 falls in it.
    // Position and hit test have to mirror together.
    EXPECT_EQ(array.cellLeft(2), 0);
    EXPECT_EQ(array.columnAt(1), 2);

    CColorChooseDialog dialog(0x800080);
    dialog.show();
    dialog.well()->setFocus();
    // Lets the show and focus events take effect before the picture is taken.
    QApplication::processEvents();
    const QImage shot = dialog.grab().toImage();
    // QImage does not create folders when it saves, so the folder has to exist first.
    QDir().mkpath(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens"));
    shot.save(QStringLiteral(LINKDESK_TEST_OUTPUT_DIR "/screens/colour_chooser.png"));
    // Each well shows its colour in its middle.
    const QPoint origin = dialog.well()->mapTo(&dialog, QPoint(0, 0));
    // The picture is in device pixels while cellRect is in logical ones. At a ratio of 2, a middle
    // at (14, 12) is pixel (28, 24).
    const qreal scale = shot.devicePixelRatio();
    for (int i = 0; i < ColourPaletteSize; ++i) {
        const QPoint middle = (origin + dialog.well()->cellRect(0, i).center()) * scale;
        // The mask drops the alpha byte on both sides, so just red, green and blue are compared.
        EXPECT_EQ(shot.pixel(middle) & 0xFFFFFFu, ChooserPalette()[static_cast<std::size_t>(i)] & 0xFFFFFFu) << i;
    }
}

} // namespace
