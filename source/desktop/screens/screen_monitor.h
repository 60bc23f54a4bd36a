// CCalcScreenMonitorWindow: the dock in which a teacher watches the screens
// of many calculators at once, one icon per calculator in a list. It keeps
// the screens fresh by asking each calculator for what changed, shows and
// answers help requests, sends chat messages to the selected calculators,
// copies or saves one screen, hands one calculator to the projector, and
// its selection names the targets of sending to the class.
#pragma once

#include <QDockWidget>
#include <QElapsedTimer>
#include <QList>
#include <QListWidget>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

class CCalcScreenMonitorWindow;
class CCalcScreenView;
class CCalcTreeModel;
class QAction;
class QActionGroup;
class QMimeData;
class QTimer;

// The request record of one monitored calculator.
struct ScreenRequestState {
    ScreenRequestState()
    {
        lastAnswer.start();
        lastRequest.start();
    }
    QElapsedTimer lastAnswer;
    QElapsedTimer lastRequest;
    // A request went out and no answer came since.
    bool pending = false;
};

class CScreenListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit CScreenListWidget(CCalcScreenMonitorWindow *monitor);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    CCalcScreenMonitorWindow *m_monitor;
};

class CCalcScreenMonitorWindow : public QDockWidget {
    Q_OBJECT
public:
    enum : int { ScaleLarge = 1, ScaleMedium = 2, ScaleSmall = 3 };
    static constexpr int TimerMs = 500;
    static constexpr int RefreshPeriodMs = 900;
    static constexpr int MinimizedPeriodMs = 10000;
    // Drops of content-tree rows are read up to these limits.
    static constexpr qsizetype MaxDropBytes = 1 << 20;
    static constexpr int MaxDropRecords = 4096;

    explicit CCalcScreenMonitorWindow(QWidget *parent = nullptr);
    ~CCalcScreenMonitorWindow() override;

    // Where requests go: the connected calculators' model and its link.
    void setContentModel(CCalcTreeModel *model) { m_model = model; }
    void setupUi();
    void updateTexts();
    void setImageScale(int scale);
    int imageScale() const { return m_imageScale; }

    void requestCalculatorScreen(const QString &deviceId, bool changesOnly);
    void screenReceived(const std::uint8_t *image, std::size_t size, const QString &deviceId, const QString &name);
    void helpRequested(const QString &deviceId);
    void resetHelp(const QString &deviceId);
    void removeCalculator(const QString &deviceId);
    void selectedCalculators(QStringList &out) const;
    QString selectionLabel() const;
    QListWidgetItem *findItem(const QString &deviceId) const;
    bool hasCalculator(const QString &deviceId) const { return findItem(deviceId) != nullptr; }
    void sendMessageTo(const QString &deviceId, const QString &text);
    const QList<QString> &helpRequests() const { return m_helpRequests; }

    // The calculators of content-tree rows dragged onto the list (from this
    // process only) are asked for a whole screen unless listed already.
    void dropCalculators(const QMimeData *data);
    // The picture of the first selected entry for Copy and Save As: the
    // icon's image, at most 322 x 242; null with nothing selected.
    QPixmap selectedPicture() const;

    CScreenListWidget *list() const { return m_list; }
    QTimer *refreshTimer() const { return m_refreshTimer; }
    QAction *automaticRefreshAction() const { return m_autoRefreshAct; }
    QAction *sizeAction(int scale) const;
    QAction *sendMessageAction() const { return m_sendMessageAct; }
    const ScreenRequestState *requestState(const QString &deviceId) const;
    // The menu offered at a point; the caller owns it.
    QMenu *makeContextMenu();

    // The text of a chat message to the selected calculators, "" when the
    // user cancels; tests answer without the modal dialog.
    using TMessageAsk = bool (*)(QString *text);
    static void setMessageAsk(TMessageAsk ask);

signals:
    // The image scale chose 1 (full-size screens) or another scale.
    void imageScaleChanged(int scale);
    // Files dropped on the list, for the selected (or all) calculators.
    void filesDropped(const QMimeData *data, const QStringList &deviceIds);
    // The selection's label (selectionLabel) for the texts that name the
    // targets of sending to the class.
    void selectionLabelChanged(const QString &label);

public slots:
    void onTimer();
    void onRefreshAuto();
    void onRefreshManual();
    void onSwitchImageSize(QAction *action);
    void onSelectionChanged();
    void onProject();
    void onDoubleClick(QListWidgetItem *item);
    void onCopy();
    void onSaveAs();
    void onSendMessage();
    void onResetHelp();
    void onContextMenu(const QPoint &globalPosition);

private:
    void createActions();
    QString calculatorName(const QString &deviceId) const;

    int m_imageScale = ScaleSmall;
    CScreenListWidget *m_list = nullptr;
    QTimer *m_refreshTimer = nullptr;
    QList<QString> m_helpRequests;
    QMap<QString, CCalcScreenView *> m_views;
    QMap<QString, ScreenRequestState> m_states;
    CCalcTreeModel *m_model = nullptr;
    bool m_setUp = false;
    QAction *m_refreshAct = nullptr;
    QAction *m_autoRefreshAct = nullptr;
    QAction *m_copyAct = nullptr;
    QAction *m_projectAct = nullptr;
    QAction *m_resetHelpAct = nullptr;
    QAction *m_sendMessageAct = nullptr;
    QAction *m_saveAsAct = nullptr;
    QAction *m_largeAct = nullptr;
    QAction *m_mediumAct = nullptr;
    QAction *m_smallAct = nullptr;
    QActionGroup *m_sizeGroup = nullptr;
};
