/*
 * Shows the screen of one calculator in a fixed-size window and lets the user refresh, copy or
 * save it. openScreenCapture asks the calculator's link for a whole screen and opens the window or
 * brings an open one back. The picture comes in separately through showScreen, which fills the
 * view and unlocks Copy and Save As. Until then a single-shot timer may run, and if it ends first,
 * a label explains the silence. The tree item records the open window until closeEvent clears that
 * record. The picture-saving functions are independent of the window and share only the
 * replaceable file-name dialog.
 */
#include "source/desktop/screens/screen_capture_window.h"

#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/screens/screen_view.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "source/desktop/shell/window_keys.h"
#include "source/device/protocol/calc_protocol.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kFailureMessageMs = 5000;
// A calculator answers a screen request at once; one that has said nothing
// this long sends none (exam mode keeps the screen to the calculator).
constexpr int kScreenWaitMs = 3000;

// The user's pictures folder, else the Content folder.
QString pictureFolder()
{
    // writableLocation can name a folder that does not exist, so the path counts only if it is a
    // directory.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    if (g_mainWindow && QFileInfo(g_mainWindow->folders().content).isDir())
        return g_mainWindow->folders().content;
    return QDir::homePath();
}

// The extension of a filter's first pattern: "png" of "PNG picture (*.png)".
QString filterSuffix(const QString &filter)
{
    // Captures the word after the first "*.", so "(*.jpg *.jpeg)" would give "jpg"; a filter
    // without such a pattern gives an empty suffix.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

QString askImageFileWithDialog(QWidget *parent)
{
    QFileDialog dialog(parent, trSid("Save image", 2086), pictureFolder(), imageFileFilters());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension takes the chosen filter's, before
    // the dialog asks about replacing a file of that name.
    dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
    // Keeps the suffix in step with the filter: after a change to the bitmap filter, "shot"
    // becomes "shot.bmp". The dialog is sender and context at once, so the captured reference
    // cannot outlive it.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &filter) { dialog.setDefaultSuffix(filterSuffix(filter)); });
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}

// Never null, because setImageFileAsk puts the dialog back for a null argument; askImageFileName
// therefore calls it without a test.
TImageFileAsk g_imageFileAsk = askImageFileWithDialog;

} // namespace

QString imageFileFilters()
{
    // The table writes one name against its "(".
    static const QRegularExpression unspaced(QStringLiteral("(\\S)\\((?=\\*)"));
    // The lookahead limits the match to a bracket that opens a pattern, and \1 puts back the
    // character before it. "PNG picture(*.png)" becomes "PNG picture (*.png)", while "Bitmap
    // picture (*.bmp)" already has its space and does not match.
    return trSid("PNG picture(*.png);;Bitmap picture (*.bmp);;JPEG picture (*.jpg)", 2087)
        .replace(unspaced, QStringLiteral("\\1 ("));
}

void setImageFileAsk(TImageFileAsk ask) { g_imageFileAsk = ask ? ask : askImageFileWithDialog; }

QString askImageFileName(QWidget *parent) { return g_imageFileAsk(parent); }

bool saveScreenPicture(const QImage &picture, const QString &fileName, QWidget *parent)
{
    // An empty name means the user cancelled, so nothing is reported.
    if (fileName.isEmpty())
        return false;
    // QImage picks the format from the suffix, so an unknown suffix ends in the failure branch
    // just as an unwritable path does.
    if (picture.save(fileName)) {
        if (g_mainWindow)
            g_mainWindow->showStatusMessage(
                QStringLiteral("The picture was saved as %1").arg(QDir::toNativeSeparators(fileName)), 0);
        return true;
    }
    const QString text = QStringLiteral("The picture could not be saved as %1.").arg(QDir::toNativeSeparators(fileName));
    if (g_mainWindow)
        g_mainWindow->showStatusMessage(text, kFailureMessageMs);
    // Not modal to the program: the window's own screens keep coming.
    auto *box = new QMessageBox(QMessageBox::Warning, trSid("Save image", 2086), text, QMessageBox::Ok, parent);
    // A file name may contain characters that look like markup; plain text shows them as they are.
    box->setTextFormat(Qt::PlainText);
    box->setObjectName(QStringLiteral("saveFailure"));
    // open() returns at once and the box outlives this call, so it has to delete itself when
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return false;
}

// Creates the widgets that updateTitle and showScreen touch, but not the actions, which setup
// makes; both methods therefore test for the actions. The widgets have no parent until setup puts
// them into its layouts.
CCalcScreenCaptureWindow::CCalcScreenCaptureWindow()
    : m_view(new CCalcScreenView), m_refreshButton(new QPushButton), m_copyButton(new QPushButton),
      m_saveButton(new QPushButton), m_borderSlider(new QSlider(Qt::Horizontal)), m_borderLabel(new QLabel),
      m_noScreenLabel(new QLabel), m_screenWait(new QTimer(this))
{
    m_noScreenLabel->setObjectName(QStringLiteral("noScreen"));
    m_noScreenLabel->setWordWrap(true);
    m_noScreenLabel->hide();
    m_screenWait->setSingleShot(true);
    m_screenWait->setInterval(kScreenWaitMs);
    connect(m_screenWait, &QTimer::timeout, m_noScreenLabel, &QWidget::show);
    m_borderSlider->setTickPosition(QSlider::TicksBelow);
    m_borderSlider->setTickInterval(1);
    m_borderSlider->setRange(0, CCalcScreenView::MaxBorder);
    m_borderSlider->setValue(1);
    setFixedSize(WindowWidth, WindowHeight);
    // Nothing to copy or save until the calculator sent its screen.
    m_copyButton->setEnabled(false);
    m_saveButton->setEnabled(false);
    // Connected last, so setting the range and the start value above does not call the slot.
    connect(m_borderSlider, &QSlider::valueChanged, this, &CCalcScreenCaptureWindow::onBorderSliderValueChanged);
}

CCalcScreenCaptureWindow::~CCalcScreenCaptureWindow() = default;

void CCalcScreenCaptureWindow::setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content)
{
    // Has to come before updateTitle, which reads the calculator item stored here.
    storeItems(calculator, content);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->addWidget(m_view);
    column->addWidget(m_noScreenLabel);
    column->addWidget(m_borderLabel);
    column->addWidget(m_borderSlider);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_refreshButton);
    buttons->addWidget(m_copyButton);
    buttons->addWidget(m_saveButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    setWidget(body);
    // With this policy Qt emits customContextMenuRequested, connected below, instead of calling
    // contextMenuEvent.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setWindowIcon(QIcon(QStringLiteral(":/snapshot.png")));
    // A shortcut works only once its action is added to a widget, hence addAction even though the
    // actions appear nowhere but in the context menu. The context limits the keys to focus inside
    // this window.
    const auto makeAction = [this](QKeySequence::StandardKey key) {
        auto *action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        return action;
    };
    m_refreshAct = makeAction(QKeySequence::Refresh);
    m_copyAct = makeAction(QKeySequence::Copy);
    m_saveAct = makeAction(QKeySequence::SaveAs);
    // A screen may already have come before the actions existed, so they take the current state
    // instead of starting disabled.
    m_copyAct->setEnabled(m_hasScreen);
    m_saveAct->setEnabled(m_hasScreen);
    // Ctrl+C is the main window's Copy as well: inside this window it is
    // this window's.
    new CWindowKeys(this);
    updateTitle();
    connect(m_refreshAct, &QAction::triggered, this, &CCalcScreenCaptureWindow::onRefresh);
    connect(m_refreshButton, &QPushButton::clicked, this, &CCalcScreenCaptureWindow::onRefresh);
    connect(m_copyAct, &QAction::triggered, this, &CCalcScreenCaptureWindow::onCopy);
    connect(m_copyButton, &QPushButton::clicked, this, &CCalcScreenCaptureWindow::onCopy);
    connect(m_saveAct, &QAction::triggered, this, &CCalcScreenCaptureWindow::onSaveAs);
    connect(m_saveButton, &QPushButton::clicked, this, &CCalcScreenCaptureWindow::onSaveAs);
    connect(this, &QWidget::customContextMenuRequested, this, &CCalcScreenCaptureWindow::onContextMenu);
}

// Sets the translated texts along with the title, so it can be called again whenever the
// calculator's name or the language may have changed; onContextMenu does so before showing its
// menu.
void CCalcScreenCaptureWindow::updateTitle()
{
    const QString name = calculatorItem() ? calculatorItem()->text() : QString();
    setWindowTitle(name + QStringLiteral(" : ") + trSid("Screen Capture", 2098));
    if (m_refreshAct) {
        m_refreshAct->setText(trSid("Refresh", 2051));
        m_copyAct->setText(trSid("Copy To Clipboard", 2091));
        m_saveAct->setText(trSid("Save As", 2093));
    }
    m_copyButton->setText(trSid("Copy", 86));
    m_saveButton->setText(trSid("Save As", 2093) + QStringLiteral("..."));
    m_refreshButton->setText(trSid("Refresh", 2051));
    m_borderLabel->setText(trSid("Border", 2100) + QLatin1Char(':'));
    m_noScreenLabel->setText(
        QStringLiteral("The calculator has not sent its screen. A calculator in exam mode sends none."));
}

void CCalcScreenCaptureWindow::showScreen(const std::uint8_t *image, std::size_t size)
{
    // Stopping the timer and hiding the label covers both cases: a screen within the wait and one
    // that comes after the message was shown.
    m_screenWait->stop();
    m_noScreenLabel->hide();
    m_view->setScreenData(image, size);
    // Only the first screen changes what is enabled; later ones just replace the picture.
    if (m_hasScreen)
        return;
    m_hasScreen = true;
    m_copyButton->setEnabled(true);
    m_saveButton->setEnabled(true);
    // The actions are null until setup. They are made together, so testing one covers the other.
    if (m_copyAct) {
        m_copyAct->setEnabled(true);
        m_saveAct->setEnabled(true);
    }
}

void CCalcScreenCaptureWindow::awaitScreen()
{
    // A running wait is not restarted: with clicks on Refresh at 0 s and 2 s the label still
    // appears at 3 s. Restarting would let steady clicking put the message off for good.
    if (!m_screenWait->isActive())
        m_screenWait->start();
}

// True means that the request was handed to a link, not that a screen will follow.
bool CCalcScreenCaptureWindow::requestScreen() const
{
    const CCalcTreeModelItem *calculator = calculatorItem();
    const CCalcTreeModel *model = contentModel();
    if (!calculator || !model)
        return false;
    Calc_protocol *link = model->linkOf(calculator->deviceId);
    if (link)
        link->request_screen(calculator->deviceId, ScreenModeWholeWords);
    return link != nullptr;
}

void CCalcScreenCaptureWindow::onRefresh()
{
    // Without a link nothing was asked, so the label must not blame the calculator for its
    // silence.
    if (requestScreen())
        awaitScreen();
}

void CCalcScreenCaptureWindow::copy() { onCopy(); }

void CCalcScreenCaptureWindow::onCopy()
{
    // copy() gets here without passing the disabled button or action, so the state is tested
    // again.
    if (!m_hasScreen)
        return;
    QGuiApplication::clipboard()->setImage(m_view->copyImage());
    if (g_mainWindow)
        g_mainWindow->showStatusMessage(QStringLiteral("The picture was copied to the clipboard"), 0);
}

void CCalcScreenCaptureWindow::onSaveAs()
{
    if (!m_hasScreen)
        return;
    // The picture is taken after the dialog closes, so a screen shown in the meantime is the one
    // saved.
    const QString fileName = askImageFileName(this);
    if (!fileName.isEmpty())
        saveScreenPicture(m_view->copyImage(), fileName, this);
}

void CCalcScreenCaptureWindow::onBorderSliderValueChanged(int value) { m_view->setBorder(value); }

void CCalcScreenCaptureWindow::onContextMenu(const QPoint &)
{
    updateTitle();
    // The actions belong to the window, so they survive this menu on the stack.
    QMenu menu(this);
    menu.addAction(m_refreshAct);
    menu.addAction(m_copyAct);
    menu.addAction(m_saveAct);
    menu.addSeparator();
    menu.exec(QCursor::pos());
}

void CCalcScreenCaptureWindow::closeEvent(QCloseEvent *event)
{
    m_screenWait->stop();
    if (g_mainWindow)
        g_mainWindow->setMonitorDisabled(false);
    // Clearing both fields makes the next openScreenCapture build a new window instead of showing
    // one that is about to be deleted.
    if (CCalcTreeModelItem *calculator = calculatorItem()) {
        calculator->window = nullptr;
        calculator->windowOpen = false;
    }
    // The answer goes to the projector or the monitor now.
    requestScreen();
    event->accept();
}

void openScreenCapture(CCalcTreeModel &model, const QModelIndex &index)
{
    CCalcTreeModelItem *item = model.itemAt(index);
    if (!item || !item->isCalculator())
        return;
    Calc_protocol *link = model.linkOf(item->deviceId);
    if (link)
        link->request_screen(item->deviceId, ScreenModeWholeWords);
    if (item->windowOpen && item->window) {
        // The item may hold another kind of window, for which the cast gives null and no wait is
        // started.
        if (auto *open = qobject_cast<CCalcScreenCaptureWindow *>(item->window.data()); open && link)
            open->awaitScreen();
        item->window->showNormal();
        item->window->setFocus();
        return;
    }
    auto *window = new CCalcScreenCaptureWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // requestScreen finds the link through this model, so without it Refresh would do nothing.
    window->setContentModel(&model);
    item->window = window;
    item->windowOpen = true;
    window->setup(item, nullptr);
    if (link)
        window->awaitScreen();
    // Without a main window the capture window stands alone and there is no monitor to disable.
    if (g_mainWindow) {
        g_mainWindow->addMdiWindow(window);
        g_mainWindow->setMonitorDisabled(true);
    } else {
        window->show();
    }
}
