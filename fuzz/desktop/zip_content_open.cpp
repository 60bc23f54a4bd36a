// Feeds bytes as a content archive to what the desktop does with one sent
// from the content browser: the archive is unpacked into a temporary folder
// of its own, each file it held (archives inside it are not unpacked again)
// goes through its kind's conversion into the local calculator, where the
// received-content code stores it, and each item it gave is opened in its
// window and closed again, as opening it in the content browser does. Only
// the calculators' folders and the temporary folder are written, and every
// window closes.
#include "source/desktop/browser/zip_extract.h"
#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/content_windows.h"

#include "fuzz/desktop/desktop_start.h"
#include "fuzz/fuzz_checks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>

namespace {

using fuzz::Check;

// The content browser's kinds: a file's suffix, its conversion and the
// group where its item lies.
struct TKind {
    const char *suffix;
    bool (CCalcTreeModel::*conversion)(const QFileInfo &, const std::string &, bool);
    TTreeGroup group;
};
constexpr TKind kKinds[] = {
    {"vexanote", &CCalcTreeModel::sendNoteFile, GroupNotes},
    {"vexaprgm", &CCalcTreeModel::sendProgramFile, GroupPrograms},
    {"vexaapp", &CCalcTreeModel::sendAppFile, GroupApps},
    {"vexamat", &CCalcTreeModel::sendMatrixFile, GroupMatrices},
    {"vexalist", &CCalcTreeModel::sendListFile, GroupList},
    {"vexaexammode", &CCalcTreeModel::sendExamModeFile, GroupExamModes},
    {"vexapoll", &CCalcTreeModel::addPollFile, GroupPoll},
    {"vexaresult", &CCalcTreeModel::addResultFile, GroupResults},
};

struct TDesktop {
    QString root;
    ContentFolders folders;
    CCalcTreeModel *model = nullptr;
};

TDesktop &Desktop()
{
    static TDesktop *desktop = [] {
        auto *d = new TDesktop;
        d->root = QString::fromStdString(fuzz::ScratchFolder("fuzz_zip_content_open").string());
        d->model = fuzz::StartDesktop("fuzz_zip_content_open", d->root, &d->folders);
        return d;
    }();
    return *desktop;
}

// The item a file gave, found as the content browser finds it.
CCalcTreeModelItem *ItemOf(CCalcTreeModelItem *calculator, const TKind &kind, const QFileInfo &file)
{
    CCalcTreeModelItem *group = calculator->group(kind.group);
    if (!group)
        return nullptr;
    // A list file fills its list variable; the List group shows it.
    if (kind.group == GroupList)
        return group;
    return CCalcTreeModel::findChildByName(group, file.baseName());
}

void OpenAndClose(CCalcTreeModel &model, CCalcTreeModelItem *calculator, CCalcTreeModelItem *item)
{
    model.openItem(calculator, item);
    QApplication::processEvents();
    item->closeWindow();
    QApplication::processEvents();
    // Closed windows delete themselves later: now, outside an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Check(!item->windowOpen, "a window closes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TDesktop &desktop = Desktop();
    CCalcTreeModel &model = *desktop.model;
    CCalcTreeModelItem *calculator = model.findCalculator(LocalCalculatorId);
    Check(calculator != nullptr && calculator->context != nullptr, "the local calculator is there");

    const QString archive = desktop.root + QStringLiteral("/input.zip");
    {
        QFile file(archive);
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the archive is written");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    {
        QTemporaryDir folder(desktop.folders.temp + QStringLiteral("/VXLD_XXXXXX"));
        Check(folder.isValid(), "the unpacking folder is made");
        TZipLimits limits;
        limits.maxTotalBytes = 4 << 20;
        QStringList files;
        if (ExtractZip(archive, folder.path(), &files, limits) == TZipResult::Ok) {
            for (const QString &path : files) {
                const QFileInfo file(path);
                for (const TKind &kind : kKinds) {
                    if (file.suffix() != QLatin1String(kind.suffix))
                        continue;
                    if (!(model.*kind.conversion)(file, LocalCalculatorId, false))
                        break;
                    if (CCalcTreeModelItem *item = ItemOf(calculator, kind, file))
                        OpenAndClose(model, calculator, item);
                    break;
                }
            }
        }
    }
    QApplication::processEvents();
    // Only the archive, the settings and the work folder (the calculators'
    // folders and the temporary one) are in the scratch folder.
    for (const QString &entry : QDir(desktop.root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        Check(entry == QLatin1String("input.zip") || entry == QLatin1String("settings") ||
                  entry == QLatin1String("work"),
              "nothing is written beside the desktop's folders");
    return 0;
}
