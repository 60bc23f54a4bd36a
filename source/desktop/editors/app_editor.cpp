/*
 * Shows one app of a calculator in tabs and carries the edits back into it. setup() finds the app,
 * loads its data and fills the tabs, and on the way keeps what a later save or discard compares
 * with: the sheet's chunks, the program text as shown and, through addGroupTab(), the start state
 * of the writable single-value variables. save() writes the edited program and note into the app,
 * sends the item and takes fresh sheet and program baselines. discardChanges() puts the sheet back
 * first and then the variables that differ. All three call selectApp() before they touch the app,
 * since the calculator may have dropped it or made another one current.
 */
#include "source/desktop/editors/app_editor.h"

#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/editors/grid_model.h"
#include "source/desktop/editors/grid_view.h"
#include "source/desktop/editors/note_editor.h"
#include "source/desktop/editors/program_editor.h"
#include "source/desktop/editors/spreadsheet_view.h"
#include "source/desktop/shell/languages.h"

#include "Tamsk/apps/spreadsheet/sheet_desktop_access.h"
#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/content/note_table.h"
#include "Tamsk/system/core/system_object.h"

#include <QTabWidget>
#include <QTextDocument>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kTabMinimumSize = 500;
const char kTabStyle[] = "QTabBar::tab { font: 10pt; min-width: 100px; height: 20px;}";
// App state bits the editor sets as it opens the app.
constexpr std::uint32_t kOpenedFlags = 0x1 | 0x2;

// The statistics apps' type selectors, which get no colour box.
const char16_t *const kTypeSelectors[] = {u"H1Type", u"H2Type", u"H3Type", u"H4Type", u"H5Type",
                                          u"S1Type", u"S2Type", u"S3Type", u"S4Type", u"S5Type"};

bool isTypeSelector(const char16_t *name)
{
    // The string_view makes this a comparison of text; two bare pointers would compare addresses.
    return std::any_of(std::begin(kTypeSelectors), std::end(kTypeSelectors),
                       [name](const char16_t *selector) { return std::u16string_view(name) == selector; });
}

// The English names of the variable groups, where the string table has none.
const struct {
    std::uint32_t id;
    const char *name;
} kGroupNames[] = {
    {AppGroupPlot, "Plot"},       {AppGroupSymbolic, "Symbolic"}, {AppGroupNumeric, "Numeric"},
    {AppGroupResults, "Results"}, {AppGroupModes, "Modes"},       {AppGroupFunctions, "Start"},
};

QString groupTitle(std::uint32_t id)
{
    // An id with no row in kGroupNames goes to trSid with an empty English text.
    const char *english = "";
    for (const auto &row : kGroupNames)
        if (row.id == id)
            english = row.name;
    return trSid(english, int(id));
}

bool isStatisticsApp(int number) { return number == AppStatistics1Var || number == AppStatistics2Var; }

// Letters, digits and "_", not starting with a digit.
bool isPlainName(const QString &name)
{
    // The empty test has to come first: at(0) may not be called on an empty string.
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    // The classes are Unicode ones, so letters beyond ASCII pass. "X_1" is plain; "1X", "A.B" and
    // "A B" are not.
    return std::all_of(name.begin(), name.end(),
                       [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); });
}

// The elements' calculator texts of a list value; false for another value.
bool listElements(CFirmwareContext &context, const QString &name, QStringList &out)
{
    // Cleared even when the value turns out to be no list, so addGroupTab() can reuse one list for
    // variable after variable without leftovers.
    out.clear();
    TVexaObj *value = context.evaluate(name.toStdU16String(), false, false);
    const bool list = value && IsObjectOfType(value, ObjList);
    if (list) {
        for (int i = 0; i < ListCount(value); ++i) {
            // The text is allocated for the caller and released with std::free. An element without
            // text still adds an empty string, which keeps the later elements in their columns.
            char16_t *text = ObjectToNewTextStd(ListItems(value)[i]);
            out << (text ? QString::fromUtf16(text) : QString());
            std::free(text);
        }
    }
    // The reference from evaluate() is given up only after the elements were read; the result was
    // noted in list beforehand, so the return needs the value no more.
    DropObjectRef(value);
    return list;
}

} // namespace

// The tabs and both text views start without a parent. setup() hands them over with addTab() and
// setWidget(); until then the destructor has to free them.
CAppEditWindow::CAppEditWindow()
    : m_tabs(new QTabWidget), m_noteView(new CNoteEditorView), m_programView(new CProgramEditorView)
{
    m_tabs->setMinimumSize(kTabMinimumSize, kTabMinimumSize);
    m_tabs->setStyleSheet(QString::fromLatin1(kTabStyle));
    m_tabs->setTabShape(QTabWidget::Triangular);
    m_tabs->setTabPosition(QTabWidget::North);
}

CAppEditWindow::~CAppEditWindow()
{
    // What never joined the window (an app that was not found) is freed here.
    if (!m_noteView->parent())
        delete m_noteView;
    if (!m_programView->parent())
        delete m_programView;
    // Checked last: deleting the tabs also frees the views inside them, and the parent checks
    // above would then read freed objects.
    if (!m_tabs->parent())
        delete m_tabs;
}

QString CAppEditWindow::appName() const { return contentItem() ? contentItem()->name() : QString(); }

// "My App" and "X1" give "My_App.X1". The spaces are replaced before the check, as a space would
// fail isPlainName(). Callers take an empty result to mean that the variable must not be evaluated
// or written.
QString CAppEditWindow::fullVariableName(const QString &appName, bool builtInApp, const QString &variable)
{
    QString app = appName;
    app.replace(QLatin1Char(' '), QLatin1Char('_'));
    // A copy's name is the user's: it must be a valid content name too.
    const bool appAllowed =
        isPlainName(app) && (builtInApp || IsValidName(reinterpret_cast<const char16_t *>(app.utf16())));
    if (!appAllowed || !isPlainName(variable))
        return QString();
    return app + QLatin1Char('.') + variable;
}

// This is more than a lookup: it selects the calculator's context and may start the app, so
// evaluations that follow run with this app current.
CApp *CAppEditWindow::selectApp() const
{
    CCalcTreeModelItem *calculator = calculatorItem();
    if (!calculator || !calculator->context || !contentItem())
        return nullptr;
    calculator->context->select();
    CApp *app = calculator->context->findApp(contentItem()->firmwareName().toStdU16String());
    // An app that is already current is not started again, which matters because each save, each
    // discard and the sheet view's callback come through here.
    if (app && g_system && g_system->currentApp != app)
        g_system->StartApp(app, false);
    return app;
}

void CAppEditWindow::setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content)
{
    storeItems(calculator, content);
    // When the app is not found the window stays without a widget, and the destructor frees the
    // unused views.
    m_app = selectApp();
    if (!m_app)
        return;
    m_app->LoadData();
    m_app->flags |= kOpenedFlags;

    if (m_app->Number() == AppSpreadsheet) {
        // The view gets a callback instead of the app pointer: each call selects the app afresh
        // and answers false once it is gone.
        m_spreadsheetView = new CSpreadsheetView([this] { return selectApp() != nullptr; });
        m_tabs->addTab(m_spreadsheetView, trSid("Spreadsheet", 1444));
        connect(m_spreadsheetView, &QTableWidget::itemChanged, this, &CAppEditWindow::itemChanged);
        spreadsheet::CopySheetChunks(m_sheetSaved);
    }
    const TAppClass &appClass = m_app->Class();
    // A class without variable groups may have a null varGroups; the loop then adds no tab.
    for (std::uint32_t g = 0; appClass.varGroups && g < appClass.varGroupCount; ++g)
        addGroupTab(int(g));

    m_noteView->setup(calculator, content);
    // LoadNote() has to run before Note() is read; a null note leaves the Info tab as its setup
    // made it.
    m_app->LoadNote();
    const char16_t *note = m_app->Note();
    // The length is in bytes, two for each UTF-16 unit and none for the terminator: "AB" is passed
    // as 4.
    if (note)
        m_noteView->showNoteText(note, std::uint32_t(2 * std::u16string_view(note).size()));
    m_programView->setup(calculator, content);
    m_programView->showProgram(&m_app->Program());
    // Read back from the view rather than taken from the program, so whatever the view does to the
    // text on showing it does not count as an edit in save().
    m_programShown = m_programView->toPlainText();

    m_tabs->addTab(m_programView, trSid("Program", 202));
    m_tabs->addTab(m_noteView, trSid("Info", 286));
    m_tabs->setTabsClosable(false);
    setWidget(m_tabs);

    // The grids and the sheet are connected by now, so a mark they may have set is cleared here.
    // The note and the program are connected only afterwards, and filling them cannot mark the
    // window.
    markSaved();
    m_programView->document()->setModified(false);
    connect(m_noteView, &QTextEdit::textChanged, this, &CAppEditWindow::contentChanged);
    connect(m_programView, &QTextEdit::textChanged, this, &CAppEditWindow::contentChangedProgramEditor);
}

void CAppEditWindow::addGroupTab(int group)
{
    const TAppVarGroup &varGroup = m_app->Class().varGroups[group];
    const bool symbolic = varGroup.groupId == AppGroupSymbolic;
    const int number = m_app->Number();
    const bool builtIn = m_app->IsBuiltIn();
    // The context is not null here: setup() goes on to the groups only when selectApp() found the
    // app through it.
    CFirmwareContext &context = *calculatorItem()->context;

    auto *view = new CCalcGridView;
    auto *model = new CCalcGridModel(calculatorItem(), contentItem(), view);
    // The window owns the model, so the bare pointers in m_models and m_opened stay good while the
    // window lives.
    model->setParent(this);
    view->setModel(model);
    model->reload();
    m_models.push_back(model);

    // In the symbolic group of the statistics apps a variable may hold a list, which is shown with
    // one element per column.
    const bool statisticsSymbolic = symbolic && isStatisticsApp(number);
    if (statisticsSymbolic) {
        int widest = 0;
        QStringList elements;
        for (std::uint32_t i = 0; i < varGroup.count; ++i) {
            const QString name = fullVariableName(appName(), builtIn, QString::fromUtf16(varGroup.entries[i].name));
            if (!name.isEmpty() && listElements(context, name, elements))
                widest = std::max(widest, int(elements.size()));
        }
        // An empty item in the last column needed makes the grid wide enough before the rows come:
        // with lists of 3 and 5 elements it goes to column 4, which gives 5 columns.
        if (widest > 1)
            model->setItem(0, widest - 1, new QStandardItem);
    }
    m_tabs->addTab(view, groupTitle(varGroup.groupId));

    for (std::uint32_t i = 0; i < varGroup.count; ++i) {
        const TBuiltinDesc &variable = varGroup.entries[i];
        const int row = int(i);
        const QString variableName = QString::fromUtf16(variable.name);
        const QString name = fullVariableName(appName(), builtIn, variableName);
        QStringList elements;
        // A list fills its row from column 0 and is done. A value that is no list goes on to the
        // ordinary row below.
        if (statisticsSymbolic && !name.isEmpty() && listElements(context, name, elements)) {
            for (int column = 0; column < elements.size(); ++column)
                model->setCell(row, column, elements.at(column), QString());
            continue;
        }
        const QString value =
            name.isEmpty() ? QString() : QString::fromStdU16String(context.evaluateToText(name.toStdU16String()));
        // A variable without a store function cannot be assigned, and one without a usable full
        // name cannot be put into evaluated text.
        const bool readOnly = variable.store == nullptr || name.isEmpty();
        const bool hasColour = symbolic && number != AppInference && !isTypeSelector(variable.name);
        const std::uint32_t colour = hasColour && !name.isEmpty() ? context.color(name.toStdU16String()) : 0;
        // Check marks are numbered from 1, grid rows from 0: row 0 asks for number 1.
        // discardChanges() has to add the same 1.
        const bool checked = hasColour && context.isChecked(appName().toStdU16String(), row + 1);
        model->addAppRow(row, value, variableName, name, appName(), row + 1, hasColour, checked, colour, readOnly);
        // Kept for discardChanges(), which finds the cell again by model and row, so the order of
        // the rows must not change while the window is open.
        if (!readOnly)
            m_opened.push_back({model, row, name, value, hasColour, checked, colour});
    }
    // Connected after the rows are filled, or filling them would mark the window as changed.
    connect(model, &QStandardItemModel::itemChanged, this, &CAppEditWindow::contentChanged);
}

void CAppEditWindow::contentChanged() { CCalcWindow::contentChanged(); }

void CAppEditWindow::contentChangedProgramEditor()
{
    // Only a document flagged as modified counts; setup() and save() clear that flag once the text
    // shown is the stored one.
    if (m_programView->document()->isModified())
        CCalcWindow::contentChanged();
}

void CAppEditWindow::itemChanged(QTableWidgetItem *) { CCalcWindow::contentChanged(); }

// The exam refusal, the lookup of the app and the size check of the program come before the first
// write. Every false return comes before markSaved(), so the window stays changed, and
// askSaveChanges() passes the false on to keep it open.
bool CAppEditWindow::save()
{
    if (refusedInExam())
        return false;
    // Looked up again: the calculator may have deleted the app meanwhile.
    m_app = selectApp();
    if (!m_app) {
        reportSaveFailure(QStringLiteral("The app"));
        return false;
    }
    // The program is written only when the user changed it: the template
    // an app without program opens with is no program of the user's.
    const bool programEdited = m_programView->toPlainText() != m_programShown;
    // The edit test above compares the tab's text with the tab's earlier text; only this converted
    // form is checked for size and stored.
    const QString program = CProgramEditorView::storedText(m_programView->toPlainText());
    // Kept whole or not at all: a program the firmware cannot compile whole
    // would lose its table, so nothing of the app is stored or sent.
    if (programEdited && !ProgramTextFits(reinterpret_cast<const char16_t *>(program.utf16()))) {
        reportSaveFailure(QStringLiteral("The app's program"),
                          CProgramEditorView::tooLargeText());
        return false;
    }
    // A note whose text was not edited is kept as the app holds it.
    if (m_noteView->textEdited()) {
        const QString note = m_noteView->toPlainText();
        // The size is in bytes: a note of 5 UTF-16 units is copied as 10.
        m_app->SetNote(DupWideText(note.utf16(), int(note.size() * 2)));
    }
    if (programEdited) {
        m_app->Program().SetText(DupWideText(program.utf16(), int(program.size() * 2)), true, true);
        if (m_app->Program().SaveIfChanged() == -1) {
            reportSaveFailure(QStringLiteral("The app's program"));
            return false;
        }
    }
    if (CCalcTreeModel *model = contentModel())
        model->sendAppItem(contentItem(), {});
    // The item is sent first and then copied to its origin; if that copy fails, the changed mark
    // and the old baselines stay.
    if (contentItem() && !contentItem()->copyToOrigin())
        return false;
    // From here on the saved state is the baseline: the next save() writes the program only if it
    // differs from this text, and a discard returns the sheet to this point.
    m_programView->document()->setModified(false);
    m_programShown = m_programView->toPlainText();
    if (m_spreadsheetView)
        spreadsheet::CopySheetChunks(m_sheetSaved);
    markSaved();
    reportSaved();
    return true;
}

void CAppEditWindow::discardChanges()
{
    // Without the app there is nothing to put back. With it, the call also makes the app current
    // for the evaluations below.
    if (!selectApp())
        return;
    // The sheet goes back to what it was when the window opened or saved.
    if (m_spreadsheetView && !m_sheetSaved.empty() && spreadsheet::RestoreSheetChunks(m_sheetSaved))
        m_spreadsheetView->loadFromSheet();
    CFirmwareContext &context = *calculatorItem()->context;
    for (const TSavedVariable &saved : m_opened) {
        // The calculator's own text of the value it had reads back as that
        // value; only what changed is assigned again.
        const QString now = QString::fromStdU16String(context.evaluateToText(saved.name.toStdU16String()));
        // A variable opened as "3" that now reads "5" is assigned "3" again and its cell follows.
        // One that had no text at the start is skipped, as there is nothing to assign.
        if (now != saved.value && !saved.value.isEmpty()) {
            TVexaObj *result = context.evaluate(
                CCalcGridModel::assignmentText(saved.name, saved.value, saved.value, false).toStdU16String(), false,
                false);
            DropObjectRef(result);
            if (QStandardItem *cell = saved.model->item(saved.row, 0))
                cell->setText(saved.value);
        }
        // Colour and check mark go back through the model's setData, so the cell shows them too,
        // and only where the context differs from what was kept.
        if (saved.hasColour && context.color(saved.name.toStdU16String()) != saved.colour)
            saved.model->setData(saved.model->index(saved.row, 0), saved.colour, Qt::DecorationRole);
        if (saved.hasColour && context.isChecked(appName().toStdU16String(), saved.row + 1) != saved.checked)
            saved.model->setData(saved.model->index(saved.row, 0), saved.checked ? Qt::Checked : Qt::Unchecked,
                                 Qt::CheckStateRole);
    }
}

bool CAppEditWindow::hasSelection() { return m_noteView->hasSelection() || m_programView->hasSelection(); }

CSpreadsheetView *CAppEditWindow::shownSheet() const
{
    // The sheet view is null for all apps but Spreadsheet, so it is tested before it is compared
    // with the current tab.
    return m_spreadsheetView && m_tabs->currentWidget() == m_spreadsheetView ? m_spreadsheetView : nullptr;
}

CTextEdit *CAppEditWindow::shownText() const
{
    QWidget *shown = m_tabs->currentWidget();
    if (shown == m_programView)
        return m_programView;
    return shown == m_noteView ? m_noteView : nullptr;
}

// The cast gives null when no tab is current or the tab shown is no grid.
CCalcGridView *CAppEditWindow::shownGrid() const { return qobject_cast<CCalcGridView *>(m_tabs->currentWidget()); }

// The else chain lets at most one view act. With no match the command does nothing, and copy() and
// paste() choose in the same order.
void CAppEditWindow::cut()
{
    if (CSpreadsheetView *sheet = shownSheet())
        sheet->cut();
    else if (CTextEdit *text = shownText())
        text->cut();
    else if (CCalcGridView *grid = shownGrid())
        grid->onCut();
}

void CAppEditWindow::copy()
{
    if (CSpreadsheetView *sheet = shownSheet())
        sheet->copy();
    else if (CTextEdit *text = shownText())
        text->copy();
    else if (CCalcGridView *grid = shownGrid())
        grid->onCopy();
}

void CAppEditWindow::paste()
{
    if (CSpreadsheetView *sheet = shownSheet())
        sheet->paste();
    else if (CTextEdit *text = shownText())
        text->paste();
    else if (CCalcGridView *grid = shownGrid())
        grid->onPaste();
}
