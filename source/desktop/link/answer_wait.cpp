/*
 * Keeps one record per connection id and runs a one-shot timer for each start. A timer that fires
 * calls m_ended unless its record is gone, set aside or replaced by a newer start. A record set
 * aside stays until takeBack, forget or a new start.
 */
#include "source/desktop/link/answer_wait.h"

#include <QTimer>

CAnswerWait::CAnswerWait(std::function<void(const std::string &)> ended, QObject *parent)
    : QObject(parent), m_ended(std::move(ended))
{
}

void CAnswerWait::start(const std::string &id, bool viaUsb, bool viaWireless)
{
    // Running timers are not cancelled, so each start gets its own number: if an id starts as 1
    // and again as 2, the first timer finds 2 and returns.
    const quint64 arrival = ++m_arrivals;
    m_connections[id] = TConnection{viaUsb, viaWireless, false, arrival};
    QTimer::singleShot(m_waitMs, this, [this, id, arrival] {
        const auto it = m_connections.find(id);
        if (it == m_connections.end() || it->second.arrival != arrival || it->second.setAside)
            return;
        m_ended(id);
    });
}

void CAnswerWait::setAside(const std::string &id)
{
    const auto it = m_connections.find(id);
    if (it != m_connections.end())
        it->second.setAside = true;
}

void CAnswerWait::forget(const std::string &id) { m_connections.erase(id); }

bool CAnswerWait::takeBack(const std::string &id, bool &viaUsb, bool &viaWireless)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end() || !it->second.setAside)
        return false;
    viaUsb = it->second.viaUsb;
    viaWireless = it->second.viaWireless;
    m_connections.erase(it);
    return true;
}

bool CAnswerWait::isSetAside(const std::string &id) const
{
    const auto it = m_connections.find(id);
    return it != m_connections.end() && it->second.setAside;
}
