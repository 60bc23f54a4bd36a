/*
 * Edits one exam mode configuration of a calculator: its options, its password and a tree of
 * features in which a tick means switched off. setup finds the record by its firmware name, fills
 * and lays out the controls, and connects their change signals last. Edits live in the controls
 * alone until applyToRecord writes them to the record, which saving, writing files, Start and Stop
 * each do first. Tree items carry their feature number as user data, and m_updating keeps check
 * marks set by the code from being handled as clicks.
 */
#include "source/desktop/classroom/exam_config_editor.h"

#include "source/desktop/classroom/exam_mode_start.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/content/item_operations.h"
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"

#include "Tamsk/home/menus/math_categories.h"
#include "Tamsk/home/menus/toolbox_entries.h"
#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/exam/exam_config.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// One unit of the record's password field is left for the terminating zero.
constexpr int kPasswordCharacters = ExamPasswordUnits - 1;
// The Math branch takes its commands from the table's first entries.
constexpr int kMathTableRows = 343;

// minutes is what the record stores and what the combo box keeps as item data; count and unit only
// make the text, so 120 is shown as "2 Hours".
struct TTimeoutRow {
    int minutes;
    int count;
    const char *unit;
    int unitId;
};
constexpr TTimeoutRow kTimeouts[] = {
    {15, 15, "Minutes", 2014}, {30, 30, "Minutes", 2014}, {60, 1, "Hour", 2016},  {120, 2, "Hours", 2015},
    {180, 3, "Hours", 2015},   {240, 4, "Hours", 2015},   {300, 5, "Hours", 2015}, {360, 6, "Hours", 2015},
    {420, 7, "Hours", 2015},   {480, 8, "Hours", 2015},
};

// The values are the positions of the entries in the angle combo box, so they must keep the order
// in which fillLists adds them.
enum AngleEntry { AngleEntryNoChange, AngleEntryRadians, AngleEntryDegrees };

struct TFixedFeature {
    const char *english;
    int id;
    int number;
    int parent;   // number of the parent item; -1: top level
};
// A parent has to stand before its children, because buildFeatureTree looks it up among the items
// already added: 8 comes before 11 and 12.
constexpr TFixedFeature kFixedFeatures[] = {
    {"User Apps", 438, 1, -1}, {"Physics", 420, 2, -1},  {"Help", 437, 3, -1},     {"Units", 862, 4, -1},
    {"Matrices", 607, 5, -1},  {"Complex", 196, 6, -1},  {"CAS", 218, 7, -1},      {"USB", 2853, 8, -1},
    {"Wired", 2847, 11, 8},    {"Wireless", 2848, 12, 8}, {"Notes and Programs", 440, 9, -1},
    {"New Notes and Programs", 441, 10, -1},
};

int numberOf(const QTreeWidgetItem *item) { return item->data(0, Qt::UserRole).toInt(); }

// The mark a group gets from its direct children: all checked or all unchecked carries over,
// anything else is partial. Two checked children and a partial one give 2 of 3, hence partial.
// Without children the result would be checked, which is why the callers test childCount first.
Qt::CheckState derivedState(const QTreeWidgetItem *item)
{
    int checked = 0;
    int unchecked = 0;
    for (int i = 0; i < item->childCount(); ++i) {
        const Qt::CheckState s = item->child(i)->checkState(0);
        checked += s == Qt::Checked;
        unchecked += s == Qt::Unchecked;
    }
    if (unchecked == item->childCount())
        return item->childCount() == 0 ? Qt::Checked : Qt::Unchecked;
    return checked == item->childCount() ? Qt::Checked : Qt::PartiallyChecked;
}

} // namespace

// Returns the window without showing it, even when setup found no configuration. It deletes itself
// when closed, so a caller must not keep the bare pointer past that.
QWidget *openExamModeEditWindow(CCalcTreeModel *model, CCalcTreeModelItem *calculator, CCalcTreeModelItem *item)
{
    auto *window = new CExamModeEditWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setup(model, calculator, item, g_mainWindow ? g_mainWindow->calcTransfer() : TCalcTransfer{});
    return window;
}

// The controls are made without a parent and get one only when setup lays them out; until then
// they belong to this object, and the destructor deletes those still without a parent.
CExamModeEditWindow::CExamModeEditWindow()
    : m_tree(new QTreeWidget),
      m_start(new QPushButton),
      m_stop(new QPushButton),
      m_timeout(new QComboBox),
      m_angle(new QComboBox),
      m_eraseMemory(new QCheckBox),
      m_blinkLed(new QCheckBox),
      m_password(new QLineEdit),
      m_timeoutLabel(new QLabel),
      m_passwordLabel(new QLabel),
      m_eraseMemoryLabel(new QLabel),
      m_blinkLedLabel(new QLabel),
      m_angleLabel(new QLabel)
{
    m_tree->setColumnCount(1);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setFont(QFont(QStringLiteral("Droid Sans Fallback")));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(kPasswordCharacters);
}

CExamModeEditWindow::~CExamModeEditWindow()
{
    // The controls of a window that found no configuration were never laid out.
    const QList<QWidget *> controls = {m_tree, m_start, m_stop, m_timeout, m_angle, m_eraseMemory, m_blinkLed,
                                       m_password, m_timeoutLabel, m_passwordLabel, m_eraseMemoryLabel,
                                       m_blinkLedLabel, m_angleLabel};
    for (QWidget *control : controls)
        if (!control->parent())
            delete control;
}

// Looked up by name at each call, so no pointer into the context is held between calls. The answer
// may be null at any of them, and callers have to check it.
ExamConfig *CExamModeEditWindow::record() const
{
    if (!contentItem() || !contentItem()->context)
        return nullptr;
    return contentItem()->context->findExamMode(m_name.toStdU16String());
}

// A local window starts the exam on all connected calculators, any other window only on its own
// calculator. An empty list is possible, and onStart answers it with a message.
QStringList CExamModeEditWindow::examTargets() const
{
    QStringList targets;
    if (isLocal()) {
        if (m_connected.model)
            m_connected.model->connectedCalculators(targets);
    } else if (calculatorItem()) {
        targets << QString::fromStdString(calculatorItem()->deviceId);
    }
    return targets;
}

// The model, the local flag and the transfer are set before the items, so they are in place when
// the other overload starts filling the window.
void CExamModeEditWindow::setup(CCalcTreeModel *model, CCalcTreeModelItem *calculator, CCalcTreeModelItem *content,
                                const TCalcTransfer &connected)
{
    setContentModel(model);
    setLocal(model && model->isLocal());
    setTransfer(connected);
    setup(calculator, content);
}

void CExamModeEditWindow::setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content)
{
    storeItems(calculator, content);
    setWindowIcon(QIcon(QStringLiteral(":/E_32x32.png")));
    m_name = content ? content->firmwareName() : QString();
    TCurrentCalculator current(content);
    // Without a record m_found stays false: the window remains without controls, save has nothing
    // to do, and Start and Stop return at once.
    if (!current.ok() || !record())
        return;
    m_found = true;
    updateTitle();
    // Has to follow updateTitle, which empties and refills the two combo boxes; a choice made
    // before it would be lost.
    showOptions();
    m_start->setEnabled(true);
    m_stop->setEnabled(true);

    auto *grid = new QGridLayout;
    const std::pair<QLabel *, QWidget *> rows[] = {{m_timeoutLabel, m_timeout},
                                                   {m_passwordLabel, m_password},
                                                   {m_eraseMemoryLabel, m_eraseMemory},
                                                   {m_blinkLedLabel, m_blinkLed},
                                                   {m_angleLabel, m_angle}};
    int row = 0;
    for (const auto &[label, control] : rows) {
        // The label names its field, for the keyboard and for screen readers.
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addStretch();
    auto *container = new QWidget;
    auto *box = new QVBoxLayout(container);
    box->addLayout(grid);
    box->addWidget(m_tree);
    box->addLayout(buttons);
    setWidget(container);

    // Connected only after the controls have been filled, so that showing the record does not
    // count as a change by the user.
    connect(m_start, &QPushButton::clicked, this, &CExamModeEditWindow::onStart);
    connect(m_stop, &QPushButton::clicked, this, &CExamModeEditWindow::onStop);
    // The tree does not go straight to onContentChanged: updateChecks reports the change itself
    // and also carries the mark to the items below and above.
    connect(m_tree, &QTreeWidget::itemChanged, this, &CExamModeEditWindow::updateChecks);
    connect(m_password, &QLineEdit::textChanged, this, &CExamModeEditWindow::onContentChanged);
    connect(m_eraseMemory, &QCheckBox::stateChanged, this, &CExamModeEditWindow::onContentChanged);
    connect(m_blinkLed, &QCheckBox::stateChanged, this, &CExamModeEditWindow::onContentChanged);
    connect(m_timeout, &QComboBox::currentIndexChanged, this, &CExamModeEditWindow::onContentChanged);
    connect(m_angle, &QComboBox::currentIndexChanged, this, &CExamModeEditWindow::onContentChanged);
}

// The minutes go in as item data, by which showOptions finds its entry and from which
// applyToRecord reads the value back. The texts are translated and play no part in that.
void CExamModeEditWindow::fillLists()
{
    m_timeout->clear();
    for (const TTimeoutRow &row : kTimeouts)
        m_timeout->addItem(QStringLiteral("%1 %2").arg(row.count).arg(trSid(row.unit, row.unitId)), row.minutes);
    m_angle->clear();
    m_angle->addItem(trSid("No change", 2017), QStringLiteral("No Change"));
    m_angle->addItem(trSid("Radians", 2018), QStringLiteral("Radians"));
    m_angle->addItem(trSid("Degrees", 2019), QStringLiteral("Degrees"));
}

// Sets the texts again in the current language. The feature tree is rebuilt from the record, so
// its marks come from there and not from what was ticked before.
void CExamModeEditWindow::updateTitle()
{
    m_start->setText(trSid("Start", 127));
    m_stop->setText(trSid("Stop", 1129));
    m_timeoutLabel->setText(trSidLabel("Timeout", 1729));
    m_passwordLabel->setText(trSidLabel("Password", 1731));
    m_eraseMemoryLabel->setText(trSidLabel("Erase memory", 76));
    m_blinkLedLabel->setText(trSidLabel("Blink LED", 79));
    m_angleLabel->setText(trSidLabel("Default Angle", 2013));
    fillLists();
    buildFeatureTree();
}

void CExamModeEditWindow::showOptions()
{
    const ExamConfig *config = record();
    if (!config)
        return;
    m_eraseMemory->setChecked(config->options & ExamOptionEraseMemory);
    m_blinkLed->setChecked(config->options & ExamOptionLights);
    int angle = AngleEntryNoChange;
    // Degrees is tested last, so it wins if a record has both bits set.
    if (config->options & ExamOptionRadians)
        angle = AngleEntryRadians;
    if (config->options & ExamOptionDegrees)
        angle = AngleEntryDegrees;
    m_angle->setCurrentIndex(angle);
    // A record without a time-out (a calculator's own default) shows the
    // first entry, which Save and Start then store: an exam of 0 minutes
    // would end on the calculator as it begins.
    int timeout = config->timeout == 0 ? 0 : m_timeout->findData(int(config->timeout));
    // findData gives -1 for a value outside the table: 90 is added as "90 Minutes" behind the ten
    // fixed entries, at index 10.
    if (timeout < 0) {
        // A time-out of another program stays what it is until changed.
        m_timeout->addItem(QStringLiteral("%1 %2").arg(config->timeout).arg(trSid("Minutes", 2014)),
                           int(config->timeout));
        timeout = m_timeout->count() - 1;
    }
    m_timeout->setCurrentIndex(timeout);
    QString password;
    // Stops at the first zero, and at the latest before the last unit of the field.
    for (int i = 0; i < kPasswordCharacters && config->password[i]; ++i)
        password.append(QChar(config->password[i]));
    m_password->setText(password);
}

// The mark is set before the item joins the tree, so adding it raises no itemChanged. A tick
// stands for a disabled feature. An item with NoFeature starts unchecked and gets its mark from
// its children later.
QTreeWidgetItem *CExamModeEditWindow::addFeatureItem(QTreeWidgetItem *parent, const QString &text, int number)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setData(0, Qt::UserRole, number);
    const ExamConfig *config = record();
    item->setCheckState(0, number != NoFeature && config && config->IsDisabled(number) ? Qt::Checked : Qt::Unchecked);
    if (parent)
        parent->addChild(item);
    else
        m_tree->addTopLevelItem(item);
    return item;
}

void CExamModeEditWindow::buildFeatureTree()
{
    TCurrentCalculator current(contentItem());
    // Later steps change texts and marks of items already in the tree, and each such change raises
    // itemChanged; the flag makes updateChecks ignore them. The former value is put back, so a
    // rebuild inside another update does not end that one.
    const bool wasUpdating = m_updating;
    m_updating = true;
    m_tree->clear();
    addAppFeatures(addFeatureItem(nullptr, trSid("System Apps", 439), 0));
    for (const TFixedFeature &f : kFixedFeatures)
        addFeatureItem(f.parent < 0 ? nullptr : findFeatureItem(f.parent), trSid(f.english, f.id), f.number);
    // USB takes its mark from Wired and Wireless, not from its own bit: with only one of them
    // disabled it shows as partial. The call starts at a child without children, which is skipped,
    // and climbs to USB.
    if (QTreeWidgetItem *usb = findFeatureItem(8))
        updateParentCheckState(usb->child(0));
    addMathFeatures(addFeatureItem(nullptr, trSid("Mathematics", 444), NoFeature));
    m_updating = wasUpdating;
}

// from is where the search starts, not a limit: it goes on from that item, itself included, to the
// end of the tree. addAppFeatures can use it for one app because the app it passes is the last one
// added so far.
QTreeWidgetItem *CExamModeEditWindow::findFeatureItem(int number, QTreeWidgetItem *from) const
{
    bool started = from == nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        started = started || *it == from;
        if (started && numberOf(*it) == number)
            return *it;
    }
    return nullptr;
}

void CExamModeEditWindow::addAppFeatures(QTreeWidgetItem *apps)
{
    for (int n = 0; n < AppCount; ++n) {
        const TAppDescriptor *app = AppTableEntry(n);
        // Table entries without a class have no item.
        if (!app || !app->appClass)
            continue;
        const TAppClass &cls = *app->appClass;
        const QString english = QString::fromStdU16String(AppEnglishName(n));
        const QString name = trSid(english.toLatin1().constData(), int(cls.nameId));
        QTreeWidgetItem *appItem = addFeatureItem(apps, name, cls.examBit);
        for (std::uint32_t g = 0; g < cls.functionGroupCount && cls.functionGroups; ++g) {
            const TAppVarGroup &group = cls.functionGroups[g];
            for (std::uint32_t k = 0; group.entries && k < group.count; ++k) {
                const TBuiltinDesc &d = group.entries[k];
                const int number = FeatureNumber(&d);
                // Separators and functions with the number 0 have no feature bit that could be
                // set, so they get no item.
                if (IsSeparatorDesc(&d) || number == 0)
                    continue;
                const QString descName = QString::fromStdU16String(d.name);
                // Functions that share a feature number can only be switched together, so they
                // share one item with their names joined by commas.
                if (QTreeWidgetItem *found = findFeatureItem(number, appItem)) {
                    found->setText(0, found->text(0) + QStringLiteral(", ") + descName);
                } else {
                    addFeatureItem(appItem, descName, number);
                    // From its first function on, the app shows the mark of its functions instead
                    // of that of its own examBit, and System Apps above it follows.
                    updateParentCheckState(appItem);
                }
            }
        }
    }
}

// Builds the category items in table order and puts each command under its first category.
// byNumber spans all categories, so a command whose number was met before joins that item, even if
// its own category is another one.
void CExamModeEditWindow::addMathFeatures(QTreeWidgetItem *math)
{
    std::map<int, QTreeWidgetItem *> categories;
    std::map<int, QTreeWidgetItem *> byNumber;
    // Keeps the loop inside the table should it ever have fewer rows than the constant.
    const int rows = std::min(kMathTableRows, BuiltinTableSize);
    for (const TMenuCategory &c : MathCategories()) {
        auto parent = categories.find(c.parent);
        // A category without a parent, or whose parent has not been added yet, goes directly under
        // Mathematics.
        QTreeWidgetItem *item = addFeatureItem(c.parent != 0 && parent != categories.end() ? parent->second : math,
                                               trSid("", int(c.nameId)), NoFeature);
        categories[c.id] = item;
        for (int row = 0; row < rows; ++row) {
            const TBuiltinDesc &d = g_builtinTable[row];
            const int number = FeatureNumber(&d);
            // Besides separators and the number 0, rows with any bit set above the low 16 of
            // features are left out. FirstCategory gives one category for a row, so a command
            // listed in several is added once.
            if (IsSeparatorDesc(&d) || number == 0 || (d.features >> 16) != 0 ||
                FirstCategory(toolbox::BuiltinCategories(row)) != c.id)
                continue;
            const QString descName = QString::fromStdU16String(d.name);
            if (auto found = byNumber.find(number); found != byNumber.end()) {
                found->second->setText(0, found->second->text(0) + QLatin1Char(',') + descName);
            } else {
                byNumber[number] = addFeatureItem(item, descName, number);
                updateParentCheckState(item);
            }
        }
    }
    // A category without commands (nor sub-categories with some) does not
    // show; the table lists parents first, so the innermost go first.
    const auto table = MathCategories();
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        QTreeWidgetItem *item = categories[it->id];
        // Deleting the item also takes it out of its parent, whose child count falls with it: a
        // category holding only an empty sub-category is itself empty when its turn comes.
        if (item->childCount() == 0)
            delete item;
    }
    // Every group of the branch takes its mark from its members, deepest first.
    std::vector<QTreeWidgetItem *> order;
    // The walk puts each group into order before its members, so reading order backwards reaches
    // the members first. For a group A holding B holding C, the order is A, B, C, and the marks
    // are worked out as C, B, A.
    std::vector<QTreeWidgetItem *> stack{math};
    while (!stack.empty()) {
        QTreeWidgetItem *at = stack.back();
        stack.pop_back();
        order.push_back(at);
        for (int i = 0; i < at->childCount(); ++i)
            stack.push_back(at->child(i));
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->childCount() > 0)
            (*it)->setCheckState(0, derivedState(*it));
}

// Climbs from the item to the top level. Items without children keep their own mark, so the call
// may start at a leaf.
void CExamModeEditWindow::updateParentCheckState(QTreeWidgetItem *item)
{
    for (QTreeWidgetItem *at = item; at; at = at->parent())
        if (at->childCount() > 0)
            at->setCheckState(0, derivedState(at));
}

// Gives every item below the one passed its mark. To be called with m_updating set, since each
// change raises itemChanged and would come back through updateChecks.
void CExamModeEditWindow::setChildrenCheckState(QTreeWidgetItem *item)
{
    std::vector<QTreeWidgetItem *> stack{item};
    const Qt::CheckState state = item->checkState(0);
    while (!stack.empty()) {
        QTreeWidgetItem *at = stack.back();
        stack.pop_back();
        for (int i = 0; i < at->childCount(); ++i) {
            at->child(i)->setCheckState(0, state);
            stack.push_back(at->child(i));
        }
    }
}

// Handles a click by the user. The changes made here raise the same signal again, and m_updating
// turns those calls away. Ticking Wired alone, for example, makes USB above it partial.
void CExamModeEditWindow::updateChecks(QTreeWidgetItem *item, int column)
{
    if (column != 0 || m_updating || !item)
        return;
    m_updating = true;
    onContentChanged();
    // A group clicked from partial becomes checked, never partial again.
    if (item->checkState(0) == Qt::PartiallyChecked)
        item->setCheckState(0, Qt::Checked);
    // Downwards first, with the item's final mark, then upwards: the parents are worked out from
    // marks that no longer change.
    setChildrenCheckState(item);
    if (item->parent())
        updateParentCheckState(item->parent());
    m_updating = false;
}

void CExamModeEditWindow::onContentChanged() { contentChanged(); }

// Only a full tick disables a feature; a partial group counts as enabled. With Wired ticked and
// Wireless not, 11 is disabled while 8 and 12 stay enabled. If two items carry the same number,
// the later one in the tree decides.
void CExamModeEditWindow::collectFeatureBits(ExamConfig &config) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const int number = numberOf(*it);
        if (number != NoFeature)
            config.SetDisabled(number, (*it)->checkState(0) == Qt::Checked);
    }
}

// Moves what the controls show into the record and stores it on the item's calculator, which has
// to be current until SaveExamModes has run. Without a record it changes nothing.
void CExamModeEditWindow::applyToRecord()
{
    TCurrentCalculator current(contentItem());
    ExamConfig *config = current.ok() ? record() : nullptr;
    if (!config)
        return;
    collectFeatureBits(*config);
    // Built up from zero, so a box that is not ticked clears its bit. Radians and Degrees come
    // from one index and are never set together.
    std::uint8_t options = 0;
    if (m_eraseMemory->isChecked())
        options |= ExamOptionEraseMemory;
    if (m_blinkLed->isChecked())
        options |= ExamOptionLights;
    if (m_angle->currentIndex() == AngleEntryRadians)
        options |= ExamOptionRadians;
    if (m_angle->currentIndex() == AngleEntryDegrees)
        options |= ExamOptionDegrees;
    config->SetOptions(options);
    // The minutes come from the item data, so an entry that showOptions added for an unusual value
    // is written back unchanged.
    config->SetTimeout(static_cast<std::uint16_t>(m_timeout->currentData().toInt()));
    const std::u16string password = m_password->text().left(kPasswordCharacters).toStdU16String();
    config->SetPassword(password.c_str());
    g_system->SaveExamModes();
}

// Does nothing for a local window, whose item has no device of its own; otherwise the
// configuration goes to the one calculator the item belongs to.
void CExamModeEditWindow::sendRecord()
{
    CCalcTreeModel *model = contentModel();
    TCurrentCalculator current(contentItem());
    if (!isLocal() && model && calculatorItem() && current.ok())
        model->sendExamConfig(m_name.toStdU16String(), {QString::fromStdString(calculatorItem()->deviceId)});
}

bool CExamModeEditWindow::save()
{
    // With no configuration there is nothing to store, and that counts as saved. Only a refusal
    // during an exam gives false, and it comes before the record is touched.
    if (!m_found)
        return true;
    if (refusedInExam())
        return false;
    applyToRecord();
    // applyToRecord made the calculator current only for its own duration, so that is done again
    // for the steps below. The record is written before it is copied and sent, and the window
    // counts as saved after both.
    TCurrentCalculator current(contentItem());
    contentItem()->copyToOrigin();
    sendRecord();
    markSaved();
    reportSaved();
    return true;
}

QStringList CExamModeEditWindow::writeEditFiles()
{
    // Without a record the list is empty and nothing is stored.
    const ExamConfig *config = record();
    if (!config)
        return {};
    // Taken first: saving may add the default configuration to the list.
    const QString name = QString::fromUtf16(config->name);
    applyToRecord();
    return {name + QString::fromUtf16(FileKindExtension(FileKindExamMode))};
}

// Start and Stop write the record first, as shown (a record without a
// time-out shows, and so stores, the first one): the calculator is sent it
// too, so that it holds what Linkdesk's copy holds. It goes before a Start
// and after a Stop, as a calculator in exam mode takes no content. A Start
// refused for what the window shows, or with no calculator to go to,
// stores and sends nothing.
void CExamModeEditWindow::onStart()
{
    CCalcTreeModel *model = contentModel();
    if (!m_found || !model || !contentItem())
        return;
    const QString name = contentItem()->text();
    // Tests the password and the time-out in the controls, since the record does not hold the
    // edits yet.
    if (RefuseExamStart(*model, name, m_password->text().isEmpty(), m_timeout->currentData().toInt() == 0))
        return;
    // Asked before applyToRecord, so that an attempt with no calculator to go to leaves the stored
    // configuration as it was.
    if (examTargets().isEmpty()) {
        emit model->statusText(examModeText(true, name, {}));
        return;
    }
    applyToRecord();
    sendRecord();
    StartExamMode(*model, contentItem(), m_connected);
}

void CExamModeEditWindow::onStop()
{
    CCalcTreeModel *model = contentModel();
    if (!m_found || !model)
        return;
    // Stored without the checks that Start makes: an exam can be stopped whatever the password and
    // time-out fields show.
    applyToRecord();
    StopExamMode(*model, contentItem(), m_connected);
    sendRecord();
}

// Resets only the controls; the record keeps its values until the next save, Start or Stop.
void CExamModeEditWindow::onReset()
{
    m_password->clear();
    m_eraseMemory->setChecked(false);
    m_blinkLed->setChecked(false);
    // Every item is cleared one by one, so spreading each change to children and parents would be
    // wasted work, and updateChecks is held off.
    m_updating = true;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        (*it)->setCheckState(0, Qt::Unchecked);
    m_updating = false;
    // The first entries stand for no change of the angle and for 15 minutes.
    m_angle->setCurrentIndex(0);
    m_timeout->setCurrentIndex(0);
    // Needed for the tree, whose changes were kept silent above: if only ticks were cleared,
    // nothing else would report the change.
    onContentChanged();
}
