#include "source/desktop/dialogs/progress_box.h"

#include "source/desktop/shell/languages.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kWidth = 300;
constexpr int kShowAfterMs = 1000;
constexpr int kHalf = 50;

} // namespace

ProgressBox::ProgressBox(const QString &title)
    : QDialog(nullptr), m_bar(new QProgressBar(this)), m_cancel(new QPushButton(trSid("Cancel", 5), this)),
      m_status(new QLabel(trSid("Initializing", 2503), this)), m_spacer(new QLabel(QStringLiteral("<p><br></p>"), this))
{
    setWindowTitle(title);
    m_bar->setRange(0, 100);
    m_bar->setFixedWidth(kWidth);
    m_bar->setAlignment(Qt::AlignHCenter);
    // It shows names calculators and files gave: as typed, never as markup.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFixedWidth(kWidth);
    auto *layout = new QGridLayout(this);
    layout->addWidget(m_status, 1, 1, 1, 4);
    layout->addWidget(m_bar, 2, 1, 1, 4);
    layout->addWidget(m_spacer, 3, 1, Qt::AlignBottom);
    layout->addWidget(m_cancel, 3, 4, Qt::AlignBottom);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::accept);
    QTimer::singleShot(kShowAfterMs, this, &ProgressBox::ShouldShow);
}

int ProgressBox::percent() const { return m_bar->value(); }

QString ProgressBox::statusText() const { return m_status->text(); }

void ProgressBox::ShouldShow()
{
    if (m_bar->value() < kHalf)
        open();
}

void setProgressValue(QProgressBar *bar, int value)
{
    // With updates off the bar only takes the value; turned on again, it
    // asks for the paint. A bar whose window paints nothing now is left so.
    if (!bar->updatesEnabled()) {
        bar->setValue(value);
        return;
    }
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

void ProgressBox::update(qint64 done, qint64 total, const QString &text)
{
    m_status->setText(text);
    m_bytesDone += done;
    // A job of empty files only has nothing to divide by: it is all done.
    const qint64 value = total > 0 ? m_bytesDone * 100 / total : 100;
    setProgressValue(m_bar, int(std::clamp<qint64>(value, 0, 100)));
}

void ProgressBox::showCount(const QString &text)
{
    m_status->setText(text);
    if (m_bar->maximum() != 0)
        m_bar->setRange(0, 0);
}

void ProgressBox::done(int result)
{
    if (result == QDialog::Accepted)
        m_stop->store(true);
    QDialog::done(result);
}
