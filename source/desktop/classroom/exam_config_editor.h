// CExamModeEditWindow: edits one exam-mode configuration of a calculator
// (or of the local calculator) and starts or stops exam mode from it. The
// blockable features show as a tree of check boxes (checked: blocked): the
// built-in apps with their functions, the fixed features, and the Math
// menu's categories with their commands; beside them the time-out, the
// default angle, the Erase memory and Blink LED options and the password.
// A group's mark follows its members; the grouping items of the Math
// branch stand for no feature of their own. The password is shown masked,
// holds at most 31 characters and is never logged.
#pragma once

#include "source/desktop/backup/restore_sending.h"
#include "source/desktop/editors/content_window.h"

#include <QString>
#include <QStringList>

class ExamConfig;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The content model's window of an exam configuration item: a window
// deleted when closed, set up with the main window's connected calculators.
QWidget *openExamModeEditWindow(CCalcTreeModel *model, CCalcTreeModelItem *calculator, CCalcTreeModelItem *item);

class CExamModeEditWindow : public CCalcWindow {
    Q_OBJECT
public:
    // The feature number of the grouping items that block nothing.
    static constexpr int NoFeature = -1;

    CExamModeEditWindow();
    ~CExamModeEditWindow() override;

    // The connected calculators, the message builders and the pace of the
    // progress bar that Start and Stop use; set before setup.
    void setTransfer(const TCalcTransfer &connected) { m_connected = connected; }
    // Shows the configuration of the content item, held by the calculator
    // item's firmware context. Without such a configuration the window
    // stays empty.
    void setup(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content) override;
    // The same for the item's own content model (the local one makes this a
    // local window) and the connected calculators.
    void setup(CCalcTreeModel *model, CCalcTreeModelItem *calculator, CCalcTreeModelItem *content,
               const TCalcTransfer &connected);
    // The texts in the current language; the lists are refilled and the
    // tree is rebuilt from the record.
    void updateTitle() override;
    // Where Start and Stop go: every connected calculator from a local
    // window, else the window's calculator.
    QStringList examTargets() const;
    // The edited configuration, found again each time; null when gone.
    ExamConfig *record() const;

    QTreeWidget *featureTree() const { return m_tree; }
    QComboBox *timeoutList() const { return m_timeout; }
    QComboBox *angleList() const { return m_angle; }
    QCheckBox *eraseMemoryBox() const { return m_eraseMemory; }
    QCheckBox *blinkLedBox() const { return m_blinkLed; }
    QLineEdit *passwordField() const { return m_password; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *stopButton() const { return m_stop; }
    // The first item of the number in tree order from the given item on
    // (from the top when none).
    QTreeWidgetItem *findFeatureItem(int number, QTreeWidgetItem *from = nullptr) const;

public slots:
    // Writes the record and the calculator's configuration files, and
    // sends the configuration to a connected window's calculator.
    bool save() override;
    void onContentChanged();
    void updateChecks(QTreeWidgetItem *item, int column);
    void onStart();
    void onStop();
    void onReset();

protected:
    bool hasEditFiles() const override { return m_found; }
    QStringList writeEditFiles() override;

private:
    void buildFeatureTree();
    QTreeWidgetItem *addFeatureItem(QTreeWidgetItem *parent, const QString &text, int number);
    void addAppFeatures(QTreeWidgetItem *apps);
    void addMathFeatures(QTreeWidgetItem *math);
    void updateParentCheckState(QTreeWidgetItem *item);
    void setChildrenCheckState(QTreeWidgetItem *item);
    void fillLists();
    void showOptions();
    void applyToRecord();
    // Sends the record to the window's calculator (none for a local window).
    void sendRecord();
    void collectFeatureBits(ExamConfig &config) const;

    TCalcTransfer m_connected;
    QString m_name;
    bool m_found = false;
    bool m_updating = false;
    QTreeWidget *m_tree;
    QPushButton *m_start;
    QPushButton *m_stop;
    QComboBox *m_timeout;
    QComboBox *m_angle;
    QCheckBox *m_eraseMemory;
    QCheckBox *m_blinkLed;
    QLineEdit *m_password;
    QLabel *m_timeoutLabel;
    QLabel *m_passwordLabel;
    QLabel *m_eraseMemoryLabel;
    QLabel *m_blinkLedLabel;
    QLabel *m_angleLabel;
};
