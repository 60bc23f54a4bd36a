// CCalcScreenProjectorWindow: one calculator's screen, large and live, in a
// window of its own for a classroom projector. Each frame that arrives asks
// at once for the next one: the whole screen first, then only the changed
// rectangles; a watchdog asks again after ten silent seconds.
#pragma once

#include "source/desktop/editors/content_window.h"

#include <QElapsedTimer>
#include <QString>

#include <cstddef>
#include <cstdint>

class CCalcScreenView;
class QAction;
class QActionGroup;
class QTimer;

class CCalcScreenProjectorWindow : public CCalcWindow {
    Q_OBJECT
public:
    static constexpr int ScreenWidth = 320;
    static constexpr int ScreenHeight = 240;
    static constexpr int WatchdogMs = 10000;
    // Frames closer than this are followed by a short pause.
    static constexpr int FastFrameMs = 25;
    static constexpr int PauseMs = 10;
    static constexpr std::uint8_t FirstMode = 8;
    static constexpr std::uint8_t ChangesMode = 4;

    CCalcScreenProjectorWindow();
    ~CCalcScreenProjectorWindow() override;

    void setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content) override;
    void updateTitle() override;

    // Where requests and link notices go: the connected calculators' model.
    void setLinkModel(CCalcTreeModel *model) { m_linkModel = model; }
    void project(const QString &deviceId, const QString &name);
    void requestNextFrame();
    void showScreen(const std::uint8_t *image, std::size_t size, const QString &deviceId);
    bool showsCalculator(const QString &deviceId) const { return !m_deviceId.isEmpty() && m_deviceId == deviceId; }

    // The window's size for a size factor of 1, 2 or 3.
    static QSize windowSize(int factor);
    // The picture's size inside a window of the given size, with the
    // screen's proportions.
    static QSize viewSize(QSize window);
    // Whether a frame that came intervalMs after the previous one is
    // followed by the pause.
    static bool pausesAfter(qint64 intervalMs);
    // The pause itself; tests count pauses instead of sleeping.
    using TPause = void (*)(int ms);
    static void setPause(TPause pause);
    // The clock that times frames, in milliseconds; tests set frames apart
    // on a clock of their own. Null restores the monotonic clock.
    using TClock = qint64 (*)();
    static void setClock(TClock clock);

    int sizeFactor() const { return m_sizeFactor; }
    int requestCounter() const { return m_requestCounter; }
    const QString &deviceId() const { return m_deviceId; }
    CCalcScreenView *view() const { return m_view; }
    QTimer *watchdog() const { return m_watchdog; }
    QAction *sizeAction(int factor) const;
    // The size menu offered at a point; the caller owns it.
    QMenu *makeContextMenu();

public slots:
    void onTimer();
    void onSwitchImageSize(QAction *action);
    void onDoubleClickScreenView();
    void onContextMenu(const QPoint &point);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createSizeActions();
    void setSizeFactor(int factor);
    void setLinkBusy(const QString &deviceId, int value) const;

    int m_sizeFactor = 1;
    QAction *m_largeAct = nullptr;
    QAction *m_mediumAct = nullptr;
    QAction *m_smallAct = nullptr;
    QActionGroup *m_sizeGroup = nullptr;
    CCalcScreenView *m_view = nullptr;
    QString m_deviceId;
    // The projected calculator's name, which the title shows.
    QString m_name;
    QTimer *m_watchdog = nullptr;
    qint64 m_lastFrameMs = 0;
    int m_requestCounter = 0;
    CCalcTreeModel *m_linkModel = nullptr;
};
