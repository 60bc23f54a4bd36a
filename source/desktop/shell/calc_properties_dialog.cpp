/*
 * Lays out three rows of a label and a value above a single OK button that closes the dialog. The
 * constructor creates the rows empty and has setupTexts fill in the labels; the three setters fill
 * the values later, each writing to the fixed row that setupTexts labels for it.
 */
#include "source/desktop/shell/calc_properties_dialog.h"

#include "source/desktop/shell/languages.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Escaping comes before the bold tags go on, so only those tags act as markup: the "<" of "A<1"
// becomes "&lt;" and shows as typed.
QString bold(const QString &text) { return QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped()); }

} // namespace

CCalcPropertiesDialog::CCalcPropertiesDialog()
{
    setWindowIcon(QIcon(QStringLiteral(":/properties.ico")));
    auto *grid = new QGridLayout;
    for (int row = 0; row < 3; ++row) {
        m_rows[row] = new QLabel(this);
        m_values[row] = new QLabel(this);
        // The values carry the tags that bold() adds, so the format is fixed here and not left to
        // the label's guess from the text.
        m_values[row]->setTextFormat(Qt::RichText);
        grid->addWidget(m_rows[row], row, 0);
        grid->addWidget(m_values[row], row, 1);
    }
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(trSid("OK", 6), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(buttons);
    setupTexts();
}

void CCalcPropertiesDialog::setupTexts()
{
    m_rows[0]->setText(trSidLabel("Application version", 2460));
    m_rows[1]->setText(trSidLabel("Operating system version", 2461));
    m_rows[2]->setText(trSidLabel("Serial Number", 2463));
}

void CCalcPropertiesDialog::setApplicationVersion(const QString &buildCode, int revision)
{
    m_values[0]->setText(bold(QStringLiteral("%1 v%2").arg(buildCode).arg(revision)));
}

void CCalcPropertiesDialog::setOperatingSystemVersion(const QString &text) { m_values[1]->setText(bold(text)); }

void CCalcPropertiesDialog::setSerialNumber(const QString &text) { m_values[2]->setText(bold(text)); }
