// The operations the user starts on content items: opening them in their
// windows, creating and renaming content through the tree's name editing,
// deleting single items, clearing whole groups, resetting built-in apps,
// the per-kind halves of Save copy, and sending a calculator's lists and
// matrices. What they change in the firmware they also tell the item's
// calculator; the local calculator has no device and gets no message.
#include "source/desktop/content/item_operations.h"

#include "source/desktop/classroom/exam_mode_start.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/folder_names.h"
#include "source/desktop/content/name_refusal.h"
#include "source/desktop/editors/content_window.h"
#include "source/desktop/editors/program_editor.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "source/device/protocol/calc_protocol.h"

#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/windows/desktop.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Object types of the delete and object messages.
enum : int { TypeApp = 2, TypeList = 3, TypeMatrix = 4, TypeNote = 5, TypeProgram = 6, TypeExamMode = 11 };

// A name field of the protocol holds at most this many characters.
constexpr int kNameChars = 32;
// Used only for a configuration made under its first name; a renamed or copied one keeps the
// timeout of its source.
constexpr int kNewExamTimeout = 15;

const QString kPollSuffix = QStringLiteral(".vexapoll");
const QString kResultSuffix = QStringLiteral(".vexaresult");

// The map is built on the first call, so a factory can be registered at any time, even while other
// globals are still being set up.
std::map<int, CCalcTreeModel::TWindowFactory> &windowFactories()
{
    static std::map<int, CCalcTreeModel::TWindowFactory> factories;
    return factories;
}

std::u16string wide(const QString &text) { return text.toStdU16String(); }

// The pointer leads into the string's own buffer, which ends with a zero. It is good only while
// that string lives unchanged, so it must not be kept beyond the call it is passed to.
const char16_t *wideZ(const QString &text) { return reinterpret_cast<const char16_t *>(text.utf16()); }

bool validName(const QString &name) { return IsValidName(wideZ(name)); }

// std::malloc copy with its terminator, as the program store takes text.
char16_t *mallocText(std::u16string_view text)
{
    // One more character than the text, for the terminator: three characters take 2 * 4 = 8 bytes.
    auto *copy = static_cast<char16_t *>(std::malloc(2 * (text.size() + 1)));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text.data(), 2 * text.size());
    copy[text.size()] = 0;
    return copy;
}

// Gives a copy, which stays good after the note is deleted. A missing note and an empty one read
// the same here, so a caller that must tell them apart asks findNote first.
std::u16string noteText(CFirmwareContext &context, const QString &name)
{
    const TNote *note = context.findNote(wide(name));
    return note && note->text ? std::u16string(note->text) : std::u16string();
}

// A copy as well, so that the text outlives the program: renameProgram deletes the old program
// after its text has gone into the new one.
std::u16string programText(CProgram *program)
{
    const char16_t *text = program ? program->GetText() : nullptr;
    return text ? std::u16string(text) : std::u16string();
}

// A new program of that name in the current system with the text; false
// (nothing added) when the system refuses it.
bool addProgram(const QString &name, std::u16string_view text)
{
    // Works on g_system, so the caller must have made the item's calculator current with a
    // TCurrentCalculator beforehand.
    auto *program = new CProgram;
    program->Init(wideZ(name), true, nullptr, 0);
    if (!g_system->AddProgram(program))
        return false;
    program->SetText(mallocText(text), true, false);
    program->SaveIfChanged();
    return true;
}

// The record of a configuration under a new name with all the old one's
// settings.
ExamConfig renamedConfig(const ExamConfig &old, const QString &name)
{
    // Init gives the new name, and the settings are then copied one by one so that the old name
    // does not come along. A field added to ExamConfig has to be copied here too, or both renaming
    // and Save copy would lose it.
    ExamConfig config;
    config.Init(wideZ(name));
    std::memcpy(config.features, old.features, sizeof config.features);
    std::memcpy(config.password, old.password, sizeof config.password);
    config.timeout = old.timeout;
    config.options = old.options;
    config.unused = old.unused;
    return config;
}

// The item a delete question is about: its name, and the calculator that
// holds it unless that is the desktop's own.
QString deletedItemText(const CCalcTreeModel &model, const CCalcTreeModelItem *item)
{
    const CCalcTreeModelItem *calculator = model.calculatorOf(item);
    if (!calculator || calculator == item || item->deviceId == LocalCalculatorId)
        return readableName(item->text());
    return QStringLiteral("%1 on %2").arg(readableName(item->text()), readableName(calculator->text()));
}

} // namespace

// Waits for the answer and is true only for OK; closing the box counts as Cancel. Names come from
// users and calculators, so the text is shown as plain text: a name such as "<b>x</b>" appears as
// typed instead of being taken for markup.
bool askItemConfirmation(const QString &text, const QString &named)
{
    const QString shown = named.isEmpty() ? text : text + QStringLiteral("\n\n") + named;
    QMessageBox box(QMessageBox::Warning, QString(), shown, QMessageBox::Ok | QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Ok;
}

namespace {

// The item errors shown so far, and the last one's text: what a rename
// refused in a box leaves in the status bar.
int g_itemErrorsShown = 0;
QString g_lastItemError;

} // namespace

void showItemError(const QString &text)
{
    // The count is how setData learns that a box was shown somewhere below it, without each rename
    // function having to pass the message back.
    ++g_itemErrorsShown;
    g_lastItemError = text;
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Makes the item's calculator the current one for the life of this object, because the code behind
// g_system and g_desktop works on whichever calculator is selected. Without an item or a context
// nothing is switched and ok() stays false, which callers test before they use item->context or
// g_system.
TCurrentCalculator::TCurrentCalculator(const CCalcTreeModelItem *item)
    : m_item(item), m_previousSystem(g_system), m_previousDesktop(g_desktop)
{
    if (item && item->context) {
        item->context->select();
        m_ok = true;
    }
}

TCurrentCalculator::~TCurrentCalculator()
{
    if (!m_ok)
        return;
    // Three cases on leaving. With no system selected before, the context is detached; with
    // another one, that one and its desktop come back; with the same one, as when guards for one
    // calculator are nested, nothing happens. Only the first case reads m_item, so there the item
    // must still exist.
    if (!m_previousSystem) {
        m_item->context->detach();
    } else if (m_previousSystem != g_system) {
        g_desktop = m_previousDesktop;
        SelectSystem(m_previousSystem);
    }
}

// --- Opening ---

void CCalcTreeModel::setWindowFactory(int kind, TWindowFactory factory) { windowFactories()[kind] = factory; }

// Looks the calculator up by device id instead of climbing the parents, so it needs nothing of the
// item but its id. Null when the item is null or the model finds no calculator for that id.
CCalcTreeModelItem *CCalcTreeModel::calculatorOf(const CCalcTreeModelItem *item) const
{
    return item ? findCalculator(item->deviceId) : nullptr;
}

void CCalcTreeModel::openIndex(const QModelIndex &index)
{
    CCalcTreeModelItem *item = itemAt(index);
    if (item)
        openItem(calculatorOf(item), item);
}

namespace {

// "calculator : name"; a poll's results, named as the poll is, say so.
QString windowTitleOf(const CCalcTreeModelItem *calculator, const CCalcTreeModelItem *item, const QString &name)
{
    const QString title = CCalcTreeModel::shownName(calculator) + QStringLiteral(" : ") + name;
    return item->kind == KindResult ? title + QStringLiteral(" (%1)").arg(trSid("Results", 2496)) : title;
}

} // namespace

// Gives an item at most one window: an open one is brought forward, otherwise the factory
// registered for the kind builds one. The item is marked open before the window reaches the main
// window, so a second call finds it.
void CCalcTreeModel::openItem(CCalcTreeModelItem *calculator, CCalcTreeModelItem *item)
{
    if (!calculator || !item)
        return;
    if (item->windowOpen && item->window) {
        // A minimised or maximised window goes back to its normal size and place before it takes
        // the focus.
        item->window->showNormal();
        item->window->setFocus();
        return;
    }
    // A kind without a factory simply has no window; that is no error, and renaming or creating
    // such an item still succeeds.
    const auto found = windowFactories().find(item->kind);
    if (found == windowFactories().end() || !found->second)
        return;
    QWidget *window = found->second(this, calculator, item);
    if (!window)
        return;
    item->window = window;
    item->windowOpen = true;
    // The window was set up already: an icon of its own (the program and
    // exam editors have one, their items none) is not replaced.
    if (!window->testAttribute(Qt::WA_SetWindowIcon))
        window->setWindowIcon(item->icon());
    window->setWindowTitle(windowTitleOf(calculator, item, item->text()));
    if (g_mainWindow)
        g_mainWindow->addMdiWindow(window);
}

// Uses the item's name, which the rename functions set before they call this. A title "C : A*"
// becomes "C : B*" when A is renamed to B, so the sign of unsaved edits is carried over.
void CCalcTreeModel::retitleWindow(const CCalcTreeModelItem *item) const
{
    const CCalcTreeModelItem *calculator = calculatorOf(item);
    if (!item->windowOpen || !item->window || !calculator)
        return;
    // A window with unsaved edits keeps its mark.
    const QString changed = item->window->windowTitle().endsWith(QLatin1Char('*')) ? QStringLiteral("*") : QString();
    item->window->setWindowTitle(windowTitleOf(calculator, item, item->name()) + changed);
}

void CCalcTreeModel::retitleWindowsBelow(const CCalcTreeModelItem *calculator) const
{
    if (!calculator)
        return;
    // The list may hold the calculator itself, whose own window is left out here.
    for (const CCalcTreeModelItem *item : calculator->itemsWithOpenWindows())
        if (item != calculator)
            retitleWindow(item);
}

// --- Renaming and creating ---

bool CCalcTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    // Only an edited name goes through the checks and the device messages below; icons, flags and
    // other roles are plain item data.
    if (role != Qt::EditRole)
        return QStandardItemModel::setData(index, value, role);
    CCalcTreeModelItem *item = itemAt(index);
    if (!item)
        return false;
    // Polls and results are exempt from the exam test because renaming them changes files on the
    // PC, not content in a calculator's firmware.
    if (item->kind != KindPoll && item->kind != KindResult &&
        refuseInExam(item, item->name().isEmpty() ? QStringLiteral("Nothing was made")
                                                  : QStringLiteral("%1 was not renamed").arg(item->name()),
                     item->kind != KindCalculator))
        return false;
    // A refusal told in a box stays in the status bar too, on one line.
    struct TRefusalWord {
        CCalcTreeModel *model;
        QString what;
        int shownBefore;
        ~TRefusalWord()
        {
            // Runs on every return after this object is made. If the count was 4 at the start and
            // is 5 now, a box was shown in between and its text goes to the status bar with line
            // breaks turned into spaces. A rename that fails without a box leaves the count, and
            // so the status bar, alone.
            if (g_itemErrorsShown != shownBefore)
                emit model->statusText(what + QStringLiteral(": ") +
                                       QString(g_lastItemError).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        }
    } const refusalWord{this,
                        item->name().isEmpty() ? QStringLiteral("Nothing was made")
                                               : QStringLiteral("%1 was not renamed").arg(item->name()),
                        g_itemErrorsShown};
    const QString typed = value.toString();
    // A longer calculator name would be cut where the calculator stores it:
    // it is refused aloud, and the calculator keeps its name.
    if (item->kind == KindCalculator && typed.size() > kNameChars) {
        showItemError(QStringLiteral("A calculator's name has at most %1 characters; \"%2\" has %3. "
                                     "The calculator keeps its name.")
                          .arg(QString::number(kNameChars), typed, QString::number(typed.size())));
        return false;
    }
    // Calculator names longer than the limit are already refused, so this cuts content names only:
    // of 40 typed characters the first 32 are kept, and the check below tests that shortened name.
    const QString newName = typed.left(kNameChars);
    const QString oldName = item->name();
    if (item->kind != KindCalculator && !validName(newName)) {
        // The calculator's word, then which of its rules the name breaks.
        showItemError(trSid("Error: Invalid input", 677) + QStringLiteral(".\n") + ContentNameRefusal(typed));
        return false;
    }
    // Read before the content is made: making it may list the group anew.
    QString made;
    if (oldName.isEmpty() && item->kind != KindCalculator) {
        const CCalcTreeModelItem *calculator = calculatorOf(item);
        made = m_isLocal || !calculator
                   ? QStringLiteral("%1 made").arg(newName)
                   : QStringLiteral("%1 made and sent to %2").arg(newName, shownName(calculator));
    }
    // The calculator or the file gets the new name first, and the tree follows. A failed rename
    // returns from inside the switch, so the base setData is not reached and the edited text is
    // not stored.
    switch (item->kind) {
    case KindCalculator:
        // The link may be absent, and then no message goes out; the copy on the PC and the tree
        // still take the new name.
        if (m_link)
            m_link->send_calc_name(item->deviceId, wide(newName));
        moveCopyToName(item, newName);
        requestMonitorScreens(index);
        break;
    case KindNote:
        if (!renameNote(item, newName, oldName))
            return false;
        break;
    case KindProgram:
        if (!renameProgram(item, newName, oldName))
            return false;
        break;
    case KindApp:
        if (!renameApp(item, newName, oldName))
            return false;
        break;
    case KindExamMode:
        if (!renameExamMode(item, newName, oldName))
            return false;
        break;
    case KindPoll:
    case KindResult:
        if (!renamePollFile(item, newName, oldName))
            return false;
        break;
    default:
        break;
    }
    const bool stored = QStandardItemModel::setData(index, value, role);
    // The calculator's windows are named after it.
    if (stored && item->kind == KindCalculator)
        retitleWindowsBelow(item);
    // The three outcomes differ by the old name: a changed one reports the rename, an empty one
    // reports what was made, and the same name typed again reports nothing.
    if (stored && !oldName.isEmpty() && oldName != newName)
        emit statusText(QStringLiteral("%1 renamed to %2").arg(oldName, newName));
    // New content named for the first time: the New that began it ends.
    else if (!made.isEmpty())
        emit statusText(made);
    return stored;
}

// Covers both a rename and the first naming of a new note. A rename stores the text under the new
// name and then deletes the old note, in the firmware and by message alike; a new note starts
// empty and opens its window. On false, item keeps its name.
bool CCalcTreeModel::renameNote(CCalcTreeModelItem *item, const QString &newName, const QString &oldName)
{
    CCalcTreeModelItem *calculator = calculatorOf(item);
    TCurrentCalculator current(calculator);
    if (!current.ok())
        return false;
    CFirmwareContext &context = *calculator->context;
    if (context.findNote(wide(newName))) {
        // Ending the edit with the name unchanged is no mistake of the user's, so it is turned
        // down without a box.
        if (newName != oldName)
            showItemError(trSid("A note with same name already exists", 1340));
        return false;
    }
    if (!oldName.isEmpty() && context.findNote(wide(oldName))) {
        const std::u16string text = noteText(context, oldName);
        // Stored before the old note is deleted: if the firmware refuses the new one, the old one
        // is still there with its text.
        if (!context.storeNote(wide(newName), text))
            return false;
        item->setName(newName);
        sendTextObject(item->deviceId, TypeNote, newName, text);
        sendDeleteObject(item->deviceId, TypeNote, oldName);
        context.deleteNote(wide(oldName));
        retitleWindow(item);
    } else {
        // An old name the firmware no longer holds leads here too, and the item is then treated
        // like a new note with empty text.
        if (!context.storeNote(wide(newName), u""))
            return false;
        sendTextObject(item->deviceId, TypeNote, newName, std::u16string());
        item->setName(newName);
        openItem(calculator, item);
    }
    item->copyToOrigin();
    return true;
}

bool CCalcTreeModel::renameProgram(CCalcTreeModelItem *item, const QString &newName, const QString &oldName)
{
    CCalcTreeModelItem *calculator = calculatorOf(item);
    TCurrentCalculator current(calculator);
    if (!current.ok())
        return false;
    CFirmwareContext &context = *calculator->context;
    // Also for its own name: a program is never renamed onto itself.
    if (context.findProgram(wide(newName))) {
        showItemError(trSid("A program with same name already exists", 1339));
        return false;
    }
    // The old program is read just once, for its text, before addProgram changes the store. From
    // then on the pointer only tells a rename from a new program, and it must not be read after
    // deleteProgram.
    CProgram *old = oldName.isEmpty() ? nullptr : context.findProgram(wide(oldName));
    // A new program holds from the start the text its editor shows, so its
    // file, a drop of it or a send carries that text.
    const std::u16string text =
        old ? programText(old) : wide(CProgramEditorView::programTemplate(newName));
    if (!addProgram(newName, text))
        return false;
    sendTextObject(item->deviceId, TypeProgram, newName, text);
    item->setName(newName);
    // The new program is in place and sent by now, so deleting the old one cannot lose the text. A
    // new program has no window yet and gets one, while a renamed one only needs its title
    // changed.
    if (old) {
        context.deleteProgram(wide(oldName));
        sendDeleteObject(item->deviceId, TypeProgram, oldName);
        retitleWindow(item);
    } else {
        openItem(calculator, item);
    }
    item->copyToOrigin();
    return true;
}

bool CCalcTreeModel::renameExamMode(CCalcTreeModelItem *item, const QString &newName, const QString &oldName)
{
    CCalcTreeModelItem *calculator = calculatorOf(item);
    TCurrentCalculator current(calculator);
    if (!current.ok())
        return false;
    CFirmwareContext &context = *calculator->context;
    if (context.findExamMode(wide(newName))) {
        if (newName != oldName)
            showItemError(trSid("An exam mode with same name already exists", 1341));
        return false;
    }
    const ExamConfig *old = oldName.isEmpty() ? nullptr : context.findExamMode(wide(oldName));
    // Filled completely before anything is saved: renamedConfig copies the old record's settings,
    // so the pointer to that record is not needed again once saveExamMode has changed the store.
    ExamConfig config;
    if (old) {
        config = renamedConfig(*old, newName);
    } else {
        config.Init(wideZ(newName));
        config.SetTimeout(kNewExamTimeout);
    }
    // The device gets the record as a fixed-size block of bytes, while the firmware context takes
    // the structure itself. Both come from the same config.
    std::uint8_t bytes[ExamConfigBytes];
    config.WriteBytes(bytes);
    if (old) {
        // The new record is written before the old one goes: a refused
        // write leaves the configuration as it was.
        if (!context.saveExamMode(wide(newName), config))
            return false;
        sendDeleteObject(item->deviceId, TypeExamMode, oldName);
        // The index is looked up only now, after the new record was saved, since a position taken
        // before that could point at another record.
        g_system->DeleteExamMode(g_system->FindExamModeIndex(wideZ(oldName)));
        sendObject(item->deviceId, TypeExamMode, wide(newName), bytes, sizeof bytes, false, QString());
        item->setName(newName);
        retitleWindow(item);
    } else {
        if (!context.saveExamMode(wide(newName), config))
            return false;
        sendObject(item->deviceId, TypeExamMode, wide(newName), bytes, sizeof bytes, false, QString());
        item->setName(newName);
        openItem(calculator, item);
    }
    item->copyToOrigin();
    return true;
}

// Unlike notes and programs, an app is not created by its first name: the instance called oldName
// must exist, or the rename fails. All the work goes through g_system, so the calculator stays
// selected until the end, and the finished app is sent under its new name.
bool CCalcTreeModel::renameApp(CCalcTreeModelItem *item, const QString &newName, const QString &oldName)
{
    CCalcTreeModelItem *calculator = calculatorOf(item);
    TCurrentCalculator current(calculator);
    if (!current.ok())
        return false;
    CFirmwareContext &context = *calculator->context;
    CApp *app = context.findApp(wide(oldName));
    if (!app)
        return false;
    if (context.findApp(wide(newName))) {
        if (newName != oldName)
            showItemError(trSid("Name already in use", 1359));
        return false;
    }
    // The instance takes the new name; a fresh one of the old name is added.
    if (!app->SaveAs(wideZ(newName), g_system->AppIndex(app), 0))
        return false;
    // Found again by name instead of going on with the old pointer, because SaveAs may have
    // rearranged the instances.
    if (CApp *renamed = context.findApp(wide(newName)))
        g_system->StartApp(renamed, false);
    if (CApp *left = context.findApp(wide(oldName))) {
        // The message is built before DeleteApp, as it takes the name from the instance that is
        // about to go.
        sendDeleteObject(item->deviceId, TypeApp, QString::fromStdU16String(left->Name()));
        g_system->DeleteApp(left);
    }
    item->setName(newName);
    sendAppItem(item, QStringList());
    item->copyToOrigin();
    return true;
}

// A folder the item came from wins over the general one, so a poll opened from elsewhere is
// renamed where it lies. The answer may be empty when no folder is set; callers test for that
// before they build a path.
QString CCalcTreeModel::pollFolderOf(const CCalcTreeModelItem *item) const
{
    if (!item->originFolder.isEmpty())
        return item->originFolder;
    return item->kind == KindResult ? m_folders.results : m_folders.content;
}

bool CCalcTreeModel::renamePollFile(CCalcTreeModelItem *item, const QString &newName, const QString &oldName)
{
    // The file lies in the item's folder (the Content or Results folder
    // when it came from there); an empty folder names none, so nothing at
    // the file-system root is ever touched.
    const QString folder = pollFolderOf(item);
    const QString suffix = item->kind == KindResult ? kResultSuffix : kPollSuffix;
    if (!folder.isEmpty()) {
        const QString target = folder + QLatin1Char('/') + newName + suffix;
        // Three cases. An item begun by Copy has copySource set: with source "Quiz" and the typed
        // name "Quiz2", Quiz.vexapoll is copied to Quiz2.vexapoll. An item that had another name
        // has its file renamed. A new poll, with neither, touches no file here, and only the item
        // gets its name.
        if (!item->copySource.isEmpty()) {
            const QString source = folder + QLatin1Char('/') + item->copySource + suffix;
            // QFile::copy does not overwrite, and it also fails when the source is gone; both
            // failures show the same message, and copySource stays set for another try.
            if (QFile::exists(target) || !QFile::copy(source, target)) {
                showItemError(trSid("Name already in use", 1359));
                return false;
            }
            // Cleared once the copy exists, so that the next rename moves the copy's own file
            // instead of copying the source again.
            item->copySource.clear();
        } else if (!oldName.isEmpty() && newName != oldName) {
            const QString source = folder + QLatin1Char('/') + oldName + suffix;
            // A poll that has no file yet is renamed in the tree alone.
            if (QFile::exists(source)) {
                // QFile::rename would not overwrite the target either; testing first lets the user
                // hear why the name is refused.
                if (QFile::exists(target)) {
                    showItemError(trSid("Name already in use", 1359));
                    return false;
                }
                if (!QFile::rename(source, target))
                    return false;
            }
        }
    }
    item->setName(newName);
    if (item->kind == KindPoll)
        openItem(calculatorOf(item), item);
    item->copyToOrigin();
    return true;
}

// --- Deleting ---

void CCalcTreeModel::deleteIndex(const QModelIndex &index)
{
    const CCalcTreeModelItem *item = itemAt(index);
    if (!item || !item->canDelete() || !item->parent())
        return;
    if (item->kind != KindPoll && item->kind != KindResult &&
        refuseInExam(item, QStringLiteral("%1 was not deleted").arg(item->text())))
        return;
    // Read before the item goes.
    const QString name = item->text();
    const CCalcTreeModelItem *calculator = calculatorOf(item);
    QString from = calculator ? calculator->text() : QString();
    // The calculator's shown text may end with the busy marker, which does not belong in the
    // message. sizeof counts the closing zero as well, hence one less.
    if (from.endsWith(QLatin1String(BusyMarker)))
        from.chop(int(sizeof BusyMarker) - 1);
    if (deleteItem(itemAt(index), true))
        emit statusText(QStringLiteral("%1 deleted from %2").arg(name, from));
}

// Leads to the function for the kind and returns false when the user cancels, when the kind cannot
// be deleted or when the deletion fails, so that deleteIndex reports only what really went.
bool CCalcTreeModel::deleteItem(CCalcTreeModelItem *item, bool ask)
{
    if (!item || !item->canDelete() || !item->parent())
        return false;
    // Selected here for the whole deletion, around the guards some of the functions below make for
    // the item. Removing a row destroys its item, and a guard that finds a system already selected
    // does not read its item again when it ends.
    TCurrentCalculator current(calculatorOf(item));
    switch (item->kind) {
    case KindNote: return deleteNote(item, ask);
    case KindMatrix: return deleteMatrix(item, ask);
    case KindProgram: return deleteProgram(item, ask);
    case KindApp: return deleteApp(item);
    case KindExamMode: return deleteExamMode(item, ask);
    case KindPoll: return deletePoll(item, ask);
    case KindResult: return deleteResult(item, ask);
    default: return false;
    }
}

bool CCalcTreeModel::deleteNote(CCalcTreeModelItem *item, bool ask)
{
    if (ask && !askItemConfirmation(trSid("Are you sure you want to delete this note?", 1337), deletedItemText(*this, item)))
        return false;
    // A copy of the name, which both the message and the firmware call need. The row goes last:
    // removeRow destroys the item, so nothing after it may use the pointer.
    const QString name = item->name();
    sendDeleteObject(item->deviceId, TypeNote, name);
    if (item->context)
        item->context->deleteNote(wide(name));
    item->parent()->removeRow(item->row());
    return true;
}

// A matrix variable cannot go, only be emptied: its value is reset, the reset value is saved and
// the calculator is told, while the row stays in the tree. That is why this returns true without
// removing anything from the group.
bool CCalcTreeModel::deleteMatrix(CCalcTreeModelItem *item, bool ask)
{
    if (ask && !askItemConfirmation(trSid("Are you sure you want to delete this matrix?", 1338), deletedItemText(*this, item)))
        return false;
    const QString name = item->name();
    // "M3" has two characters and gives 3. "M" or "M10" has the wrong length and gives -1, and
    // "Mx" gives 72; the range test turns all of these down.
    const int n = name.size() == 2 ? name.at(1).unicode() - u'0' : -1;
    if (n < 0 || n > 9)
        return false;
    TCurrentCalculator current(item);
    if (!current.ok())
        return false;
    // The reset hands back an object that the caller has to release.
    ReleaseObject(g_system->ResetMatrixVar(n));
    g_system->SaveMatrixVar(n);
    sendDeleteObject(item->deviceId, TypeMatrix, QStringLiteral("M%1").arg(n));
    item->closeWindow();
    return true;
}

bool CCalcTreeModel::deleteProgram(CCalcTreeModelItem *item, bool ask)
{
    if (ask && !askItemConfirmation(trSid("Are you sure you want to delete this program?", 1336), deletedItemText(*this, item)))
        return false;
    const QString name = item->name();
    sendDeleteObject(item->deviceId, TypeProgram, name);
    if (item->context)
        item->context->deleteProgram(wide(name));
    item->parent()->removeRow(item->row());
    return true;
}

// Asks nothing itself; clearIndex puts one question for the whole group before it calls this for
// the single apps.
bool CCalcTreeModel::deleteApp(CCalcTreeModelItem *item)
{
    TCurrentCalculator current(item);
    if (!current.ok())
        return false;
    CApp *app = item->context->findApp(wide(item->firmwareName()));
    // Built-in apps are not deleted but reset, which is resetApp's work.
    if (!app || app->IsBuiltIn())
        return false;
    sendDeleteObject(item->deviceId, TypeApp, QString::fromStdU16String(app->Name()));
    g_system->DeleteApp(app);
    // The window is closed while the item still exists, because the item is what knows its window.
    item->closeWindow();
    item->parent()->removeRow(item->row());
    return true;
}

bool CCalcTreeModel::deleteExamMode(CCalcTreeModelItem *item, bool ask)
{
    if (ask && !askItemConfirmation(trSid("Are you sure you want to delete this exam configuration?", 1759), deletedItemText(*this, item)))
        return false;
    TCurrentCalculator current(item);
    if (!current.ok())
        return false;
    const QString name = item->name();
    sendDeleteObject(item->deviceId, TypeExamMode, name);
    // The store deletes by position, so the name is turned into an index first. Saving afterwards
    // makes the shortened list the stored one.
    g_system->DeleteExamMode(g_system->FindExamModeIndex(wideZ(name)));
    g_system->SaveExamModes();
    item->parent()->removeRow(item->row());
    return true;
}

bool CCalcTreeModel::deletePoll(CCalcTreeModelItem *item, bool ask)
{
    if (ask && !askItemConfirmation(trSid("Do you want to delete this poll ?", 2550), deletedItemText(*this, item)))
        return false;
    // The poll file stays: the file browser deletes files, and an editor
    // that closes must never take the user's poll with it.
    item->parent()->removeRow(item->row());
    return true;
}

bool CCalcTreeModel::deleteResult(CCalcTreeModelItem *item, bool ask)
{
    if (ask && !askItemConfirmation(trSid("Do you want to delete this result ?", 2552), deletedItemText(*this, item)))
        return false;
    const QString folder = pollFolderOf(item);
    if (folder.isEmpty() || item->name().isEmpty())
        return false;
    const QString path = folder + QLatin1Char('/') + item->name() + kResultSuffix;
    // A file already gone counts as deleted. One that cannot be removed keeps its row, so that the
    // tree goes on showing a result that is still on the disk.
    if (QFile::exists(path) && !QFile::remove(path)) {
        emit statusText(QStringLiteral("%1 was not deleted: its file %2 cannot be removed")
                            .arg(item->name(), QDir::toNativeSeparators(path)));
        return false;
    }
    item->parent()->removeRow(item->row());
    return true;
}

// --- Clearing and resetting ---

void CCalcTreeModel::clearIndex(const QModelIndex &index)
{
    CCalcTreeModelItem *group = itemAt(index);
    if (!group || !group->canClear())
        return;
    if (group->kind != KindPollGroup && group->kind != KindResultsGroup &&
        refuseInExam(group, QStringLiteral("%1 was not cleared").arg(group->text())))
        return;
    // Each group puts one question for all of its content and then works without further ones.
    // Notes, programs, apps, polls and results lose their rows; lists and matrices are variables
    // that are reset, and their new values are sent.
    switch (group->kind) {
    case KindListGroup: {
        if (!askItemConfirmation(trSid("Are you sure you want to delete all lists?", 1335)))
            return;
        TCurrentCalculator current(group);
        if (!current.ok())
            return;
        // Here -1 stands for all the lists at once. sendLists afterwards saves them and sends L0
        // to L9 as they are after the reset.
        ReleaseObject(g_system->ResetListVar(-1));
        group->closeWindow();
        sendLists(group);
        break;
    }
    case KindNotesGroup:
        if (!askItemConfirmation(trSid("Are you sure you want to delete all notes?", 647)))
            return;
        // Relies on deleteNote removing its row whenever it is called without a question. A path
        // that returned early and kept the row would make this loop run for ever; the loops for
        // programs and polls below depend on the same rule.
        while (group->rowCount() > 0)
            deleteNote(group->child(0), false);
        break;
    case KindMatricesGroup: {
        if (!askItemConfirmation(trSid("Are you sure you want to delete all matrices?", 649)))
            return;
        // An open matrix window saves what it shows before it closes.
        for (int row = 0; row < group->rowCount(); ++row) {
            saveOpenWindow(group->child(row));
            group->child(row)->closeWindow();
        }
        TCurrentCalculator current(group);
        if (!current.ok())
            return;
        // Must follow the closing of the windows: an editor saving after the reset would write its
        // old values back into a variable just emptied.
        ReleaseObject(g_system->ResetMatrixVar(-1));
        // sendMatrix also saves each variable, so the reset needs no saving of its own here.
        for (int n = 0; n <= 9; ++n)
            sendMatrix(group, n);
        break;
    }
    case KindProgramsGroup:
        if (!askItemConfirmation(trSid("Are you sure you want to delete all programs?", 648)))
            return;
        while (group->rowCount() > 0)
            deleteProgram(group->child(0), false);
        break;
    case KindAppsGroup: {
        if (!askItemConfirmation(trSid("Are you sure you want to delete all apps?", 1322)))
            return;
        TCurrentCalculator current(group);
        // Each child once; deleted rows leave the others' order as it was.
        QList<CCalcTreeModelItem *> children;
        for (int row = 0; row < group->rowCount(); ++row)
            children << group->child(row);
        // Going by row number instead would miss some: after row 1 is deleted, the former row 2 is
        // row 1 and the next step would look at row 2. The pointers in the list stay good because
        // deleteApp removes no row but its child's own.
        for (CCalcTreeModelItem *child : children) {
            if (child->builtInApp)
                resetApp(child);
            else
                deleteApp(child);
        }
        break;
    }
    case KindPollGroup:
        if (!askItemConfirmation(trSid("Are you sure you want to delete all polls?", 2553)))
            return;
        while (group->rowCount() > 0)
            deletePoll(group->child(0), false);
        break;
    case KindResultsGroup: {
        if (!askItemConfirmation(trSid("Are you sure you want to delete all results?", 2555)))
            return;
        // Counts down because deleteResult may keep a row whose file cannot be removed. Of three
        // rows with the middle one stuck, rows 2 and 0 go and row 1 stays, and the loop still
        // ends; removing the first row until none is left would not.
        for (int row = group->rowCount() - 1; row >= 0; --row)
            deleteResult(group->child(row), false);
        break;
    }
    default:
        break;
    }
}

void CCalcTreeModel::resetIndex(const QModelIndex &index)
{
    CCalcTreeModelItem *item = itemAt(index);
    if (!item || !item->canReset())
        return;
    if (refuseInExam(item, QStringLiteral("%1 was not reset").arg(item->text())))
        return;
    if (item->kind == KindApp)
        resetApp(item);
    else if (item->kind == KindExamMode)
        ResetExamConfig(*this, item);
}

// Puts a built-in app back to its first state and sends that state to the calculator. The row
// stays, and the window is closed, as it shows content that is no longer there. An app that is not
// built in is left untouched.
void CCalcTreeModel::resetApp(CCalcTreeModelItem *item)
{
    TCurrentCalculator current(item);
    if (!current.ok())
        return;
    CApp *app = item->context->findApp(wide(item->firmwareName()));
    if (!app || !app->IsBuiltIn())
        return;
    app->Reset();
    item->closeWindow();
    sendAppItem(item, QStringList());
}

// --- Save copy, per kind ---

void CCalcTreeModel::saveCopyOfNote(CCalcTreeModelItem *item, CCalcTreeModelItem *copy)
{
    // The source is looked for first because noteText gives an empty text for a missing note,
    // which would otherwise be stored as an empty copy. This function reports nothing: saveCopy
    // looks afterwards whether the firmware holds the copy, and removes the new row if not.
    TCurrentCalculator current(item);
    if (!current.ok() || !item->context->findNote(wide(item->name())))
        return;
    const std::u16string text = noteText(*item->context, item->name());
    if (item->context->storeNote(wide(copy->name()), text))
        sendTextObject(item->deviceId, TypeNote, copy->name(), text);
}

void CCalcTreeModel::saveCopyOfProgram(CCalcTreeModelItem *item, CCalcTreeModelItem *copy)
{
    TCurrentCalculator current(item);
    if (!current.ok())
        return;
    CProgram *program = item->context->findProgram(wide(item->name()));
    if (!program)
        return;
    // Taken as a separate string, so the message and the new program both carry the same text
    // whatever happens to the source program's buffer.
    const std::u16string text = programText(program);
    sendTextObject(item->deviceId, TypeProgram, copy->name(), text);
    addProgram(copy->name(), text);
}

void CCalcTreeModel::saveCopyOfExamMode(CCalcTreeModelItem *item, CCalcTreeModelItem *copy)
{
    TCurrentCalculator current(item);
    if (!current.ok())
        return;
    const ExamConfig *old = item->context->findExamMode(wide(item->firmwareName()));
    // Without a source record nothing is stored under the copy's name, which is how saveCopy
    // learns that there is no copy.
    if (!old)
        return;
    const ExamConfig config = renamedConfig(*old, copy->name());
    std::uint8_t bytes[ExamConfigBytes];
    config.WriteBytes(bytes);
    if (item->context->saveExamMode(wide(copy->name()), config))
        sendObject(item->deviceId, TypeExamMode, wide(copy->name()), bytes, sizeof bytes, false, QString());
}

void CCalcTreeModel::saveCopyOfApp(CCalcTreeModelItem *item, CCalcTreeModelItem *copy)
{
    TCurrentCalculator current(item);
    if (!current.ok())
        return;
    CApp *app = item->context->findApp(wide(item->firmwareName()));
    if (!app)
        return;
    // The copy is of the same app as its source but counts as the user's own, even when the source
    // is built in: clearing the group deletes it instead of resetting it, and it can be deleted
    // alone.
    copy->appNumber = item->appNumber;
    copy->builtInApp = false;
    copy->setIcon(copy->icon());
    if (!app->SaveAsCopy(wideZ(copy->name()), 0)) {
        showItemError(trSid("Name already in use", 1359));
        return;
    }
    // SaveAsCopy does not hand the new instance back, so it is found by its name before it is
    // started.
    if (CApp *made = item->context->findApp(wide(copy->name())))
        g_system->StartApp(made, false);
    sendAppItem(copy, QStringList());
}

// --- Lists and matrices ---

void CCalcTreeModel::sendMatrix(const CCalcTreeModelItem *item, int n)
{
    // Works on g_system as it stands, unlike sendLists, which selects the calculator itself: the
    // caller must hold a TCurrentCalculator for the item. A number outside 0 to 9 names no matrix
    // and is ignored.
    if (!g_system || !item || n < 0 || n > 9)
        return;
    g_system->SaveMatrixVar(n);
    TVexaObj **slot = g_system->MatrixVarSlot(n);
    std::uint32_t size = 0;
    std::uint8_t *buffer = nullptr;
    if (slot && FlattenObjectToNew(*slot, &size, &buffer) && buffer)
        sendObject(item->deviceId, TypeMatrix, wide(QStringLiteral("M%1").arg(n)), buffer, size, false, QString());
    // The flattened bytes are a new block that belongs to this function. It is released whether or
    // not it was sent, and free does nothing for the null left when there was no slot.
    std::free(buffer);
}

void CCalcTreeModel::sendLists(const CCalcTreeModelItem *item)
{
    TCurrentCalculator current(item);
    if (!current.ok())
        return;
    // One call saves all the lists before the loop, so each list sent is also the stored one.
    g_system->SaveListVar(-1);
    for (int n = 0; n <= 9; ++n) {
        TVexaObj **slot = g_system->ListVarSlot(n);
        std::uint32_t size = 0;
        std::uint8_t *buffer = nullptr;
        // A list without a slot, or one that cannot be flattened, is passed over, and the
        // remaining numbers are still sent.
        if (slot && FlattenObjectToNew(*slot, &size, &buffer) && buffer)
            sendObject(item->deviceId, TypeList, wide(QStringLiteral("L%1").arg(n)), buffer, size, false, QString());
        std::free(buffer);
    }
}
