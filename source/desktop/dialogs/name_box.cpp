#include "source/desktop/dialogs/name_box.h"

#include "source/desktop/shell/languages.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NameRenameBox::NameRenameBox(const QString &text, QWidget *parent) : QDialog(parent), m_edit(new QLineEdit(text, this))
{
    setWindowTitle(trSid("Enter new name", 1442));
    setWindowIcon(QIcon(QStringLiteral(":/Rename.ico")));
    auto *buttons = new QDialogButtonBox(Qt::Horizontal, this);
    QPushButton *ok = buttons->addButton(trSid("OK", 6), QDialogButtonBox::AcceptRole);
    buttons->addButton(trSid("Cancel", 5), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The name offered is selected: what the user types replaces it.
    m_edit->selectAll();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

QString NameRenameBox::text() const { return m_edit->text(); }
