// Feeds bytes to the desktop's content editors on the local calculator, as
// a user edits a file opened from the content folder: byte 0 picks the
// editor (program, note, lists, matrix), byte 1 the number of edits (up to
// 16), then two bytes per edit (typed keys, cursor moves and selections,
// cut, copy and paste, cell entries, rows inserted and deleted); the
// remaining bytes are the file. The file goes through its kind's
// conversion into the local calculator, opens in its window, is edited and
// saved through the window's own save. The saved file, sent again through
// the same conversion, must open to what the window showed when it was
// saved. Everything is written below a scratch folder of the run's own;
// the current folder stays as it was.
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/content_windows.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/grid_view.h"
#include "source/desktop/editors/list_window.h"
#include "source/desktop/editors/note_editor.h"
#include "source/desktop/editors/program_editor.h"

#include "Tamsk/native/host_files.h"
#include "Tamsk/system/core/system_object.h"
#include "fuzz/desktop/desktop_start.h"
#include "fuzz/fuzz_checks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextCursor>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {

using fuzz::Check;

enum EEditor { EditorProgram, EditorNote, EditorLists, EditorMatrix, EditorCount };

// The editors: the file the input becomes, its conversion and the group
// where its item lies.
struct TEditorKind {
    const char *fileName;
    bool (CCalcTreeModel::*conversion)(const QFileInfo &, const std::string &, bool);
    TTreeGroup group;
};
constexpr TEditorKind kEditors[EditorCount] = {
    {"Fz.vexaprgm", &CCalcTreeModel::sendProgramFile, GroupPrograms},
    {"Fz.vexanote", &CCalcTreeModel::sendNoteFile, GroupNotes},
    {"L1.vexalist", &CCalcTreeModel::sendListFile, GroupList},
    {"M1.vexamat", &CCalcTreeModel::sendMatrixFile, GroupMatrices},
};

// What a key types into a text editor.
const QString kTyped = QStringLiteral("EXPORT BEGIN END; IF THEN ELSE FOR:=()[]{}\"'+-*/^<>=,.#0123456789xyzA\t ")
                           .append(QChar(0x00e9))
                           .append(QChar(0x03c0))
                           .append(QChar(0x2192))
                           .append(QChar(0x00a0));
// What a cell is given.
const char *const kEntries[] = {
    "0",     "7",         "-2.5", "1E3",   "3+2*i", "(1,2)",  "\"x\"", "1/0", "L1",
    "{1,2}", "[[1,2]]",   "",     "1+",    "2*L2",  "M1(1,1)", "9.99999999999E499",
};

struct TDesktop {
    QString root;
    QString content;   // where the input file lies (its origin folder)
    QString readBack;  // copies of saved variable files, sent again
    QStringList currentFolder;
    ContentFolders folders;
    CCalcTreeModel *model = nullptr;
};

QStringList EntriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TDesktop &Desktop()
{
    static TDesktop *desktop = [] {
        auto *d = new TDesktop;
        d->currentFolder = EntriesOf(QDir::currentPath());
        d->root = QString::fromStdString(fuzz::ScratchFolder("fuzz_desktop_editors").string());
        d->content = d->root + QStringLiteral("/content");
        d->readBack = d->root + QStringLiteral("/readback");
        QDir().mkpath(d->content);
        QDir().mkpath(d->readBack);
        d->model = fuzz::StartDesktop("fuzz_desktop_editors", d->root, &d->folders);
        return d;
    }();
    return *desktop;
}

// The item the file gave, found as the content browser finds it.
CCalcTreeModelItem *ItemOf(CCalcTreeModelItem *calculator, const TEditorKind &kind)
{
    CCalcTreeModelItem *group = calculator->group(kind.group);
    if (!group || kind.group == GroupList)
        return group;
    return CCalcTreeModel::findChildByName(group, QFileInfo(QLatin1String(kind.fileName)).baseName());
}

CCalcWindow *Open(CCalcTreeModel &model, CCalcTreeModelItem *calculator, CCalcTreeModelItem *item)
{
    model.openItem(calculator, item);
    QApplication::processEvents();
    return qobject_cast<CCalcWindow *>(item->window.data());
}

void Close(CCalcTreeModelItem *item)
{
    item->closeWindow();
    QApplication::processEvents();
    // Closed windows delete themselves later: now, outside an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Check(!item->windowOpen, "a window closes");
}

void Key(QWidget *target, int key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

void EditText(QTextEdit *view, std::uint8_t op, std::uint8_t arg)
{
    QTextCursor cursor = view->textCursor();
    const int length = int(view->toPlainText().size());
    switch (op % 8) {
    case 0: Key(view, Qt::Key_unknown, QString(kTyped[arg % kTyped.size()])); break;
    case 1: Key(view, Qt::Key_Return, QStringLiteral("\r")); break;
    case 2: Key(view, Qt::Key_Backspace); break;
    case 3:
        cursor.setPosition(arg % (length + 1));
        view->setTextCursor(cursor);
        break;
    case 4:
        cursor.setPosition(arg % (length + 1), QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
        break;
    case 5: view->cut(); break;
    case 6: view->copy(); break;
    default: view->paste(); break;
    }
}

void EditGrid(CCalcGridWindow *window, std::uint8_t op, std::uint8_t arg)
{
    CCalcGridView *view = window->view();
    CCalcGridModel *model = window->model();
    const int rows = model->rowCount(), columns = model->columnCount();
    if (rows <= 0 || columns <= 0)
        return;
    switch (op % 8) {
    case 0: view->setCurrentIndex(model->index(arg % rows, (arg >> 4) % columns)); break;
    case 1:
    case 2: {
        const QModelIndex at = view->currentIndex().isValid() ? view->currentIndex() : model->index(0, 0);
        model->setData(at, QString::fromUtf8(kEntries[arg % std::size(kEntries)]), Qt::EditRole);
        break;
    }
    case 3:
        view->setCurrentIndex(model->index(arg % rows, (arg >> 4) % columns));
        view->selectionModel()->select(model->index(std::min(rows - 1, arg % rows + 1), (arg >> 4) % columns),
                                       QItemSelectionModel::Select);
        break;
    case 4: view->onCut(); break;
    case 5: view->onCopy(); break;
    case 6: view->onPaste(); break;
    default:
        if (arg & 1)
            view->onInsertRow();
        else
            view->onDeleteRow();
        break;
    }
    QApplication::processEvents();
}

// What a window shows: the text of an editor, every cell of a grid.
QStringList Shown(CCalcWindow *window)
{
    if (auto *program = qobject_cast<CProgramEditorWindow *>(window))
        return {CProgramEditorView::storedText(program->view()->toPlainText())};
    if (auto *note = qobject_cast<CNoteEditorWindow *>(window))
        return {note->view()->toPlainText()};
    QStringList cells;
    if (auto *grid = qobject_cast<CCalcGridWindow *>(window)) {
        const CCalcGridModel *model = grid->model();
        cells << QStringLiteral("%1x%2").arg(model->rowCount()).arg(model->columnCount());
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data().toString();
    }
    return cells;
}

// The local calculator's folder, where its variables are saved.
QString CalculatorFolder()
{
    const char *folder = g_system->folderName;
    return QString::fromStdString(HostFileRoot()) + QLatin1Char('/') +
           QString::fromUtf8(folder, qstrnlen(folder, sizeof g_system->folderName));
}

// Sends the saved files again through the conversion: a program or note
// from its origin, lists and a matrix from copies of the calculator's
// files (the lists have no origin file).
bool SendSavedAgain(CCalcTreeModel &model, EEditor editor, const TDesktop &desktop)
{
    const TEditorKind &kind = kEditors[editor];
    if (editor == EditorProgram || editor == EditorNote || editor == EditorMatrix)
        return (model.*kind.conversion)(QFileInfo(desktop.content + QLatin1Char('/') + QLatin1String(kind.fileName)),
                                        LocalCalculatorId, true);
    const QString extension = QFileInfo(QLatin1String(kind.fileName)).completeSuffix();
    for (int n = 0; n <= 9; ++n) {
        const QString name = QStringLiteral("L%1.").arg(n) + extension;
        const QString saved = CalculatorFolder() + QLatin1Char('/') + name;
        const QString copy = desktop.readBack + QLatin1Char('/') + name;
        QFile::remove(copy);
        if (QFile::exists(saved) && (!QFile::copy(saved, copy) || !model.sendListFile(QFileInfo(copy),
                                                                                        LocalCalculatorId, false)))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    TDesktop &desktop = Desktop();
    CCalcTreeModel &model = *desktop.model;
    CCalcTreeModelItem *calculator = model.findCalculator(LocalCalculatorId);
    Check(calculator != nullptr && calculator->context != nullptr, "the local calculator is there");

    const auto editor = EEditor(data[0] % EditorCount);
    const std::size_t edits = std::min<std::size_t>(data[1] % 17, (size - 2) / 2);
    const std::uint8_t *script = data + 2;
    const std::uint8_t *file = script + 2 * edits;
    const std::size_t fileSize = size - 2 - 2 * edits;
    const TEditorKind &kind = kEditors[editor];
    const QString path = desktop.content + QLatin1Char('/') + QLatin1String(kind.fileName);
    {
        QFile out(path);
        Check(out.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input file is written");
        out.write(reinterpret_cast<const char *>(file), qint64(fileSize));
    }

    if ((model.*kind.conversion)(QFileInfo(path), LocalCalculatorId, true)) {
        CCalcTreeModelItem *item = ItemOf(calculator, kind);
        Check(item != nullptr, "a converted file has its item");
        CCalcWindow *window = Open(model, calculator, item);
        Check(window != nullptr, "the item opens in its window");
        for (std::size_t i = 0; i < edits; ++i) {
            if (auto *grid = qobject_cast<CCalcGridWindow *>(window))
                EditGrid(grid, script[2 * i], script[2 * i + 1]);
            else if (auto *program = qobject_cast<CProgramEditorWindow *>(window))
                EditText(program->view(), script[2 * i], script[2 * i + 1]);
            else if (auto *note = qobject_cast<CNoteEditorWindow *>(window))
                EditText(note->view(), script[2 * i], script[2 * i + 1]);
        }
        QApplication::processEvents();
        const QStringList shown = Shown(window);
        Check(window->save(), "the window saves");
        Check(!window->isChanged(), "a saved window is unchanged");
        Close(item);

        Check(SendSavedAgain(model, editor, desktop), "the saved file is read again");
        item = ItemOf(calculator, kind);
        Check(item != nullptr, "the saved file has its item");
        window = Open(model, calculator, item);
        Check(window != nullptr, "the saved file opens in its window");
        // An emptied program opens as the template instead.
        if (!(editor == EditorProgram && shown.value(0).isEmpty())) {
            const QStringList again = Shown(window);
            if (again != shown)
                std::fprintf(stderr, "saved: %s\nopened: %s\n", qPrintable(shown.join(QLatin1Char('|'))),
                             qPrintable(again.join(QLatin1Char('|'))));
            Check(again == shown, "the saved file opens to what the window showed");
        }
        Close(item);
    }
    QApplication::processEvents();
    for (const QString &entry : EntriesOf(desktop.root))
        Check(entry == QLatin1String("content") || entry == QLatin1String("readback") ||
                  entry == QLatin1String("settings") || entry == QLatin1String("work"),
              "nothing is written beside the scratch folders");
    Check(EntriesOf(QDir::currentPath()) == desktop.currentFolder, "nothing is written into the current folder");
    return 0;
}
