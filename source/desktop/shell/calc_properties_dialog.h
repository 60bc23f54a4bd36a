// CCalcPropertiesDialog: shows what a connected calculator reported about
// itself: its software version with revision, its operating-system version
// and its serial number. The texts come from the calculator and are shown
// as text, never as markup.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

class CCalcPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    CCalcPropertiesDialog();

    void setApplicationVersion(const QString &buildCode, int revision);
    void setOperatingSystemVersion(const QString &text);
    void setSerialNumber(const QString &text);
    // The row labels in the current language.
    void setupTexts();

    QLabel *valueLabel(int row) const { return m_values[row]; }

private:
    QLabel *m_rows[3];
    QLabel *m_values[3];
};
