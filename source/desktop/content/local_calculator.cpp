// The local calculator "ZoDave": the local model's root item with a firmware
// context of its own, started in an emptied folder on every build.
#include "source/desktop/content/content_tree_model.h"

#include "source/desktop/shell/languages.h"

#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace {

const QString kPollExtension = QStringLiteral(".vexapoll");

// Deletes every file directly inside the folder; folders stay.
void deleteFilesInFolder(const QString &path)
{
    const QDir dir(path);
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(file));
}

QString wideText(const char16_t *text) { return text ? QString::fromUtf16(text) : QString(); }

} // namespace

void CCalcTreeModel::buildLocalCalculator()
{
    CCalcTreeModelItem *root = m_rootItem.get();
    // The old items go first, their windows closing while their context
    // still exists.
    root->removeChildren();
    root->makeContext();
    root->storedFolderName = QString::fromLatin1(LocalCalculatorId);
    root->deviceId = LocalCalculatorId;
    root->setData(QString::fromLatin1(LocalCalculatorId), Qt::UserRole);

    std::memset(g_system->folderName, 0, sizeof g_system->folderName);
    std::strncpy(g_system->folderName, LocalCalculatorId, HostFolderNameMax);
    // The folder the firmware's files live in: the calculators folder the
    // main window gave the firmware.
    const QString folder = QString::fromStdString(HostFileRoot()) + QLatin1Char('/') +
                           QString::fromLatin1(LocalCalculatorId);
    QDir().mkpath(folder);
    deleteFilesInFolder(folder);

    g_system->Start(false);
    const int language = desktopLanguageIndex();
    if (language >= 1 && language <= kLanguageCount)
        g_system->settings.language = std::uint32_t(language);
    g_system->LoadExamModes();
    fillLocalGroups();
    // Every use selects its calculator first; none stays current.
    root->context->detach();
}

void CCalcTreeModel::fillLocalGroups()
{
    CCalcTreeModelItem *root = m_rootItem.get();
    root->appendGroups(GroupCount);

    CCalcTreeModelItem *matrices = root->group(GroupMatrices);
    for (int i = 1; i <= 10; ++i)
        matrices->addContentChild(QStringLiteral("M%1").arg(i % 10), QString());

    for (int i = 0; i < g_system->programCount; ++i)
        if (g_system->programs[i])
            root->group(GroupPrograms)->addContentChild(wideText(g_system->programs[i]->GetName()), QString());
    for (int i = 0; i < g_system->noteCount; ++i)
        root->group(GroupNotes)->addContentChild(wideText(g_system->notes[i].name), QString());

    for (std::uint32_t i = 0; g_system->apps && i < g_system->settings.appCount; ++i) {
        const CApp *app = g_system->apps[i];
        if (!app)
            continue;
        CCalcTreeModelItem *item = root->group(GroupApps)->addContentChild(wideText(app->Name()), QString());
        item->appNumber = app->Number();
        item->builtInApp = app->IsBuiltIn();
        item->setIcon(item->icon());
    }

    for (std::size_t i = 0; i < g_system->examModes.size(); ++i) {
        const QString name = i == 0 ? trSid("Default Exam", 1758) : wideText(g_system->examModes[i].name);
        root->group(GroupExamModes)->addContentChild(name, QString());
    }

    if (!m_folders.content.isEmpty()) {
        const QDir content(m_folders.content);
        for (const QString &file : content.entryList(QDir::Files, QDir::Name)) {
            if (file.size() > kPollExtension.size() && file.endsWith(kPollExtension, Qt::CaseSensitive))
                root->group(GroupPoll)->addContentChild(file.chopped(kPollExtension.size()), QString());
        }
    }
}
