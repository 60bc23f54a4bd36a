// CCalcScreenCaptureWindow: the current screen of one connected calculator
// in the MDI area, framed by a border of adjustable width, with Refresh,
// Copy and Save As. Every screen it asks for is the whole screen as a PNG
// of 16-bit samples. Also the saving of screen pictures that the capture
// window and the screen monitor share.
#pragma once

#include "source/desktop/editors/content_window.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CCalcScreenView;
class QAction;
class QImage;
class QLabel;
class QModelIndex;
class QPushButton;
class QSlider;
class QTimer;

// The screen request of the capture window and the projector's first one.
inline constexpr std::uint8_t ScreenModeWholeWords = 8;

// The file name for a screen picture, "" when the user cancels. Tests
// answer without the modal dialog.
using TImageFileAsk = QString (*)(QWidget *parent);
void setImageFileAsk(TImageFileAsk ask);
QString askImageFileName(QWidget *parent);
// The dialog's picture filters in the desktop's language, each name set
// apart from its pattern by a space: "PNG picture (*.png)".
QString imageFileFilters();
// Saves the picture, its format chosen by the file name's suffix; a
// failure is shown (status bar and a box on the parent) and answers false.
bool saveScreenPicture(const QImage &picture, const QString &fileName, QWidget *parent);

class CCalcScreenCaptureWindow : public CCalcWindow {
    Q_OBJECT
public:
    static constexpr int WindowWidth = 370;
    static constexpr int WindowHeight = 400;

    CCalcScreenCaptureWindow();
    ~CCalcScreenCaptureWindow() override;

    void setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content) override;
    void updateTitle() override;
    void showScreen(const std::uint8_t *image, std::size_t size);
    // A screen was asked for: when none comes, the window says so (a
    // calculator in exam mode sends none), until one does.
    void awaitScreen();
    // The main window's Copy while this window is the active one.
    void copy() override;

    CCalcScreenView *view() const { return m_view; }
    // Whether a screen of the calculator came: Copy and Save As are offered
    // only then.
    bool hasScreen() const { return m_hasScreen; }
    QSlider *borderSlider() const { return m_borderSlider; }

public slots:
    void onRefresh();
    void onCopy();
    void onSaveAs();
    void onBorderSliderValueChanged(int value);
    void onContextMenu(const QPoint &point);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Asks the calculator for a whole screen; false without a link to it.
    bool requestScreen() const;

    CCalcScreenView *m_view = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QSlider *m_borderSlider = nullptr;
    QLabel *m_borderLabel = nullptr;
    QLabel *m_noScreenLabel = nullptr;
    QTimer *m_screenWait = nullptr;
    QAction *m_refreshAct = nullptr;
    QAction *m_copyAct = nullptr;
    QAction *m_saveAct = nullptr;
    bool m_hasScreen = false;
};

// Opens (or shows again) the capture window of the calculator at the
// index of the connected model, asking the calculator for a whole screen.
void openScreenCapture(CCalcTreeModel &model, const QModelIndex &index);
