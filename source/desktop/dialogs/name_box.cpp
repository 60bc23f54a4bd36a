#include "source/desktop/dialogs/name_box.h"

#include "source/desktop/shell/languages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The note line is as wide as a name with room to spare; longer notes wrap.
constexpr int kNoteWidth = 360;

} // namespace

NameRenameBox::NameRenameBox(const QString &text, QWidget *parent)
    : QDialog(parent), m_edit(new QLineEdit(text, this)), m_note(new QLabel(this))
{
    setWindowTitle(trSid("Enter new name", 1442));
    setWindowIcon(QIcon(QStringLiteral(":/Rename.ico")));
    auto *label = new QLabel(trSidLabel("Enter new name", 1442), this);
    label->setBuddy(m_edit);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setMinimumWidth(kNoteWidth);
    m_note->hide();
    auto *buttons = new QDialogButtonBox(Qt::Horizontal, this);
    QPushButton *ok = buttons->addButton(trSid("OK", 6), QDialogButtonBox::AcceptRole);
    buttons->addButton(trSid("Cancel", 5), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_edit, &QLineEdit::textChanged, this, &NameRenameBox::showVerdict);
    // The name offered is selected: what the user types replaces it.
    m_edit->selectAll();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(m_note);
    layout->addWidget(buttons);
}

QString NameRenameBox::text() const { return m_edit->text(); }

void NameRenameBox::setNameCheck(TNameCheck check)
{
    m_check = std::move(check);
    showVerdict();
}

void NameRenameBox::showVerdict()
{
    const TNameVerdict verdict = m_check ? m_check(m_edit->text()) : TNameVerdict();
    const QString said = verdict.refusal.isEmpty() ? verdict.outcome : verdict.refusal;
    m_note->setText(said);
    m_note->setVisible(!said.isEmpty());
    adjustSize();
}

void NameRenameBox::done(int result)
{
    // A name that cannot be used is not taken: the box stays with the reason.
    if (result == QDialog::Accepted && m_check && !m_check(m_edit->text()).refusal.isEmpty()) {
        showVerdict();
        m_edit->setFocus();
        return;
    }
    QDialog::done(result);
}
