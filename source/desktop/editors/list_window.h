// CCalcGridWindow: the MDI window in which the user edits a calculator's
// real variables, complex variables, lists or one matrix, as a grid view on
// a grid model. Edits go into the calculator's firmware context at once;
// saving sends the variables to the calculator. Lists and matrices live in
// files of their own, which keep the edits when the calculator leaves.
#pragma once

#include "source/desktop/editors/content_window.h"

#include <QSize>

class CCalcGridModel;
class CCalcGridView;

class CCalcGridWindow : public CCalcWindow {
    Q_OBJECT
public:
    CCalcGridWindow();
    ~CCalcGridWindow() override;

    void setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content) override;
    void updateTitle() override;
    bool save() override;
    // A connected calculator sends its unedited values again; a local item
    // is read again from the file it was opened from.
    void discardChanges() override;
    // The main window's Cut, Copy and Paste act on the grid.
    void cut() override;
    void copy() override;
    void paste() override;

    CCalcGridView *view() const { return m_view; }
    CCalcGridModel *model() const { return m_model; }

    // The least size that shows every cell of a grid of rows x columns
    // cells of the given size, kept within the room that is available.
    static QSize fittedMinimumSize(int rows, int columns, QSize cell, QSize available);

public slots:
    void contentChanged() override;

protected:
    bool hasEditFiles() const override;
    QStringList writeEditFiles() override;

private:
    void fitSize();
    bool reloadFromFile();

    CCalcGridView *m_view = nullptr;
    CCalcGridModel *m_model = nullptr;
};
