// The main window's side of the content file browser: the browser works on
// the local calculator, its New items sit in the New tool button's menu,
// drops on it start the copy or move job, what it sends to the class
// steps the status bar's progress bar, and its exam configurations start and
// stop exam mode on the connected calculators.
#include "source/desktop/browser/content_browser.h"
#include "source/desktop/classroom/class_sender.h"
#include "source/desktop/classroom/exam_mode_start.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/shell/main_window.h"

#include <QAction>
#include <QMimeData>
#include <QProgressBar>

void CLindekApp::connectFileBrowser()
{
    m_classSender = new CClassSender(m_contentModel, this);
    m_classSender->setLink([this] { return protocol(); });
    connect(m_classSender, &CClassSender::progressMaximum, this, &CLindekApp::setProgressMaximum);
    connect(m_classSender, &CClassSender::progressStep, this, &CLindekApp::setProgress);
    connect(m_classSender, &CClassSender::statusMessage, this, &CLindekApp::showStatusMessage);
    m_classSender->setPollRegistry(&m_pollRegistry);
    m_pollRegistry.setStatusReport([this](const QString &text, int timeoutMs) { showStatusMessage(text, timeoutMs); });

    CFileBrowserView *browser = m_fileBrowser;
    browser->setLocalModel(m_localModel);
    browser->setTempFolder(m_folders.temp);
    browser->setExamModesFolder(m_folders.examModes);
    browser->setClassSender(m_classSender);
    connect(browser, &CFileBrowserView::statusMessage, this, &CLindekApp::showStatusMessage);
    connect(browser->fileModel(), &MyFileSystemModel::DragDrop, this, &CLindekApp::LaunchCopyMove);
    connect(m_newFolderAct, &QAction::triggered, browser, &CFileBrowserView::onFileBrowserNewFolder);
    connect(m_newNotesAct, &QAction::triggered, browser, &CFileBrowserView::onFileBrowserNewNote);
    connect(m_newProgramAct, &QAction::triggered, browser, &CFileBrowserView::onFileBrowserNewProgram);
    connect(m_newExamModeAct, &QAction::triggered, browser, &CFileBrowserView::onFileBrowserNewExamMode);
    connect(m_newPollAct, &QAction::triggered, browser, &CFileBrowserView::onFileBrowserNewPoll);
    connect(browser, &CFileBrowserView::examModeRequested, this, [this](CCalcTreeModelItem *item, bool start) {
        if (start)
            StartExamMode(*m_localModel, item, calcTransfer());
        else
            StopExamMode(*m_localModel, item, calcTransfer());
    });
}
