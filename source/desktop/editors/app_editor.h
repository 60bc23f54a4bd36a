// CAppEditWindow: the MDI window of an app item. Its tabs show everything
// that makes up one app of a calculator: the sheet (Spreadsheet app only),
// one grid per variable group of the app's class, the app's program and its
// note. Variable edits go straight into the calculator's context; saving
// writes the program and the note into the app and sends the app. "No" on
// closing puts the variables, their colours and check marks back as they
// were when the window opened, and the sheet as it was when the window
// opened or last saved.
#pragma once

#include "source/desktop/editors/content_window.h"

#include <QString>

#include <cstdint>
#include <vector>

class CApp;
class CCalcGridModel;
class CCalcGridView;
class CNoteEditorView;
class CProgramEditorView;
class CSpreadsheetView;
class CTextEdit;
class QTabWidget;
class QTableWidgetItem;

class CAppEditWindow : public CCalcWindow {
    Q_OBJECT
public:
    CAppEditWindow();
    ~CAppEditWindow() override;

    void setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content) override;
    void updateTitle() override {}
    bool save() override;
    void discardChanges() override;
    bool hasSelection() override;
    // The main window's Cut, Copy and Paste act on the tab shown: the
    // sheet, the Program or Info text, or a variable group's grid.
    void cut() override;
    void copy() override;
    void paste() override;

    QTabWidget *tabs() const { return m_tabs; }
    CNoteEditorView *noteView() const { return m_noteView; }
    CProgramEditorView *programView() const { return m_programView; }
    CSpreadsheetView *spreadsheetView() const { return m_spreadsheetView; }
    // The grids of the variable groups, in tab order.
    const std::vector<CCalcGridModel *> &groupModels() const { return m_models; }
    // "app.variable" with "_" for each space of the app's name; empty when
    // either name may not go into evaluated text.
    static QString fullVariableName(const QString &appName, bool builtInApp, const QString &variable);

public slots:
    void contentChanged() override;
    void contentChangedProgramEditor();
    void itemChanged(QTableWidgetItem *item);

private:
    // The app of the window's item in its calculator, made current; null
    // when the calculator no longer has it.
    CApp *selectApp() const;
    void addGroupTab(int group);
    QString appName() const;
    // The sheet when its tab is the one shown, else null.
    CSpreadsheetView *shownSheet() const;
    // The Program or Info text when its tab is the one shown, else null.
    CTextEdit *shownText() const;
    // A variable group's grid when its tab is the one shown, else null.
    CCalcGridView *shownGrid() const;

    struct TSavedVariable {
        CCalcGridModel *model;
        int row;
        QString name;
        QString value;
        bool hasColour;
        bool checked;
        std::uint32_t colour;
    };

    QTabWidget *m_tabs;
    CNoteEditorView *m_noteView;
    CProgramEditorView *m_programView;
    // The Program tab's text as the window opened or last saved it: only a
    // text that differs is the user's program to write.
    QString m_programShown;
    CApp *m_app = nullptr;
    CSpreadsheetView *m_spreadsheetView = nullptr;
    std::vector<CCalcGridModel *> m_models;
    std::vector<TSavedVariable> m_opened;
    // The sheet's app-file chunks as the window opened or last saved it.
    std::vector<std::vector<std::uint8_t>> m_sheetSaved;
};
