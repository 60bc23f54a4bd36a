// CCalcPreferencesDialog: the Home settings of one calculator of the
// content tree (angle, number format, digit grouping, entry, integers,
// complex display, language, font, textbook and menu display, clock, time
// and date formats, colour theme), read from and written to the
// calculator's settings image through its firmware context. Save stores
// the calculator's content and sends calc.settings, then cas.settings, to
// the calculator, and says how that went, naming the calculator, in the
// dialog's status bar and the main window's. A stored value that no list
// entry shows stays as it is unless its list is changed.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class CApp;
class CCalcTreeModel;
class CCalcTreeModelItem;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
struct TCalcSettings;

class CCalcPreferencesDialog : public QDialog {
    Q_OBJECT
public:
    // model sends the settings files; it may be null (nothing is sent).
    CCalcPreferencesDialog(CCalcTreeModel *model, const CCalcTreeModelItem *calculator);

    QComboBox *angleList() const { return m_angle; }
    QComboBox *formatList() const { return m_format; }
    QComboBox *groupingList() const { return m_grouping; }
    QComboBox *entryList() const { return m_entry; }
    QComboBox *baseList() const { return m_base; }
    QLineEdit *wordSizeField() const { return m_wordSize; }
    QCheckBox *signedBox() const { return m_signed; }
    QComboBox *complexList() const { return m_complexForm; }
    QCheckBox *complexBox() const { return m_complexAllowed; }
    QComboBox *languageList() const { return m_language; }
    QComboBox *fontList() const { return m_font; }
    QCheckBox *textbookBox() const { return m_textbook; }
    QCheckBox *menuBox() const { return m_menu; }
    QLineEdit *hourField() const { return m_hour; }
    QLineEdit *minuteField() const { return m_minute; }
    QComboBox *timeFormatList() const { return m_timeFormat; }
    QCheckBox *clockBox() const { return m_clock; }
    QLineEdit *dateField() const { return m_date; }
    QComboBox *dateFormatList() const { return m_dateFormat; }
    QComboBox *themeList() const { return m_theme; }
    QStatusBar *statusBar() const { return m_statusBar; }

public slots:
    void onSave();
    void onCancel();
    void onReset();
    void setDateTime();

protected:
    bool event(QEvent *event) override;

private:
    // Shows how Save went in this dialog's status bar and the window's.
    void tell(const QString &text);
    void createWidgets();
    void setupTexts();
    QWidget *buildHomePage();
    void loadSettings();
    // What a save must write besides calc.settings: the CAS settings when
    // the angle changed, the app whose own angle or format changed.
    struct TChanged {
        bool angle = false;
        CApp *app = nullptr;
    };
    TChanged applySettings();

    CCalcTreeModel *m_model;
    const CCalcTreeModelItem *m_calculator;
    QStatusBar *m_statusBar = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_cancel = nullptr;
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_angle = nullptr;
    QComboBox *m_format = nullptr;
    QComboBox *m_grouping = nullptr;
    QComboBox *m_entry = nullptr;
    QComboBox *m_base = nullptr;
    QLineEdit *m_wordSize = nullptr;
    QCheckBox *m_signed = nullptr;
    QComboBox *m_complexForm = nullptr;
    QCheckBox *m_complexAllowed = nullptr;
    QComboBox *m_language = nullptr;
    QComboBox *m_font = nullptr;
    QCheckBox *m_textbook = nullptr;
    QCheckBox *m_menu = nullptr;
    QLineEdit *m_hour = nullptr;
    QLineEdit *m_minute = nullptr;
    QComboBox *m_timeFormat = nullptr;
    QCheckBox *m_clock = nullptr;
    QLineEdit *m_date = nullptr;
    QComboBox *m_dateFormat = nullptr;
    QComboBox *m_theme = nullptr;
    // The positions the lists showed when the settings were read.
    int m_loadedAngle = 0;
    int m_loadedFormat = 0;
    int m_loadedGrouping = 0;
    int m_loadedEntry = 0;
    int m_loadedLanguage = 0;
    int m_loadedDateFormat = 0;
};
