/*
 * Keeps the last report apart from the message on show, so that a passing tip can cover it and the
 * report can return for the time it has left. Painting asks shownMessage() for a text that fits
 * messageRect(); only when that differs from the current message is the message area drawn again
 * over the base class's work.
 */
#include "source/desktop/shell/status_line.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSizeGrip>
#include <QStyleOption>

#include <algorithm>
#include <limits>

namespace {

// The margins QStatusBar keeps around its message.
constexpr int kLeftMargin = 6;
constexpr int kRightMargin = 12;
constexpr int kWidgetGap = 2;

} // namespace

CStatusLine::CStatusLine(QWidget *parent) : QStatusBar(parent)
{
    // Clearing the message emits an empty text, which removes the tool tip too.
    connect(this, &QStatusBar::messageChanged, this, [this](const QString &text) { setToolTip(text); });
}

void CStatusLine::showReport(const QString &text, int timeoutMs)
{
    m_report = text;
    m_reportEnds = timeoutMs > 0 ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    showMessage(text, timeoutMs);
}

void CStatusLine::showTip(const QString &tip)
{
    if (!tip.isEmpty()) {
        showMessage(tip);
        return;
    }
    // The deadline runs on under a tip: a 5000 ms report covered from 2000 to 3000 ms returns for
    // 2000 ms. Zero means it ran out, and a negative value means it has no end, which
    // showMessage() expects as 0.
    const qint64 left = m_reportEnds.remainingTime();
    if (m_report.isEmpty() || left == 0) {
        m_report.clear();
        clearMessage();
        return;
    }
    showMessage(m_report, left < 0 ? 0 : int(std::min<qint64>(left, std::numeric_limits<int>::max())));
}

QRect CStatusLine::messageRect() const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int left = kLeftMargin;
    int right = width() - kRightMargin;
    if (const QSizeGrip *grip = findChild<QSizeGrip *>(); grip && grip->isVisible()) {
        if (rtl)
            left = grip->geometry().right() + 1;
        else
            right = grip->x();
    }
    for (const QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || qobject_cast<const QSizeGrip *>(child))
            continue;
        if (rtl)
            left = std::max(left, child->geometry().right() + 1 + kWidgetGap);
        else
            right = std::min(right, child->x() - kWidgetGap);
    }
    // At width 800 with no grip and one widget at x 600, the message gets 6 to 598, 592 pixels.
    // Widgets that leave no space give width 0, not a negative one.
    return QRect(left, 0, std::max(right - left, 0), height());
}

QString CStatusLine::shownMessage() const
{
    const QString text = currentMessage();
    const QFontMetrics metrics = fontMetrics();
    const int room = messageRect().width();
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    // Where a sentence ends its stop stays; a clause ends before its mark.
    static const struct {
        const char *mark;
        int kept;
    } kEnds[] = {{". ", 1}, {"; ", 0}, {": ", 0}, {" - ", 0}};
    QString best;
    for (const auto &end : kEnds) {
        // In "Saved. Copied 3 files; 2 skipped" the first mark offers "Saved."; the semicolon's 21
        // characters replace it if they fit. Stopping at 0 matters: lastIndexOf() takes -1 as the
        // last character and would start over.
        const QLatin1String mark(end.mark);
        // From the last such end back, while a head would be longer than the
        // best found.
        for (qsizetype at = text.lastIndexOf(mark); at > 0 && at + end.kept > best.size();
             at = text.lastIndexOf(mark, at - 1)) {
            const QString head = text.left(at + end.kept);
            if (metrics.horizontalAdvance(head) <= room) {
                best = head;
                break;
            }
        }
    }
    return best.isEmpty() ? metrics.elidedText(text, Qt::ElideRight, room) : best;
}

void CStatusLine::paintEvent(QPaintEvent *event)
{
    const QString shown = shownMessage();
    if (shown == currentMessage()) {
        QStatusBar::paintEvent(event);
        return;
    }
    // The frame and the widgets as the status bar draws them, then the
    // message's place drawn again with the shortened text.
    QStatusBar::paintEvent(event);
    const QRect rect = messageRect();
    QPainter painter(this);
    // The panel is drawn for the whole bar, so the clip keeps it off everything outside the
    // message's place.
    painter.setClipRect(rect);
    painter.fillRect(rect, palette().brush(backgroundRole()));
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    painter.setPen(palette().windowText().color());
    painter.drawText(rect, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
