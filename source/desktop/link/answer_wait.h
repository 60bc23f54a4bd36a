// How long a connected calculator's row waits for the information answer
// that names it. A row still unanswered when its wait ends leaves the tree;
// its connection stays, and the calculator is listed after all when it
// answers later. Only the main window's thread uses it.
#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <string>

class CAnswerWait : public QObject {
public:
    // Ample for a calculator that answers at all (it answers within
    // seconds), short enough that no nameless row stays for good.
    static constexpr int kDefaultWaitMs = 15000;

    // ended: called with the id of a connection whose wait ended; it may
    // still have answered meanwhile.
    explicit CAnswerWait(std::function<void(const std::string &)> ended, QObject *parent = nullptr);

    int waitMs() const { return m_waitMs; }
    void setWaitMs(int ms) { m_waitMs = ms; }

    // A calculator's connection arrived: its wait starts (again).
    void start(const std::string &id, bool viaUsb, bool viaWireless);
    // Its row left the tree unanswered: kept until it answers or departs.
    void setAside(const std::string &id);
    // The connection ended: forgotten, and a wait under way ends unheard.
    void forget(const std::string &id);
    // A connection set aside has answered: true (with how it is connected)
    // once, and it is forgotten.
    bool takeBack(const std::string &id, bool &viaUsb, bool &viaWireless);
    bool isSetAside(const std::string &id) const;

private:
    struct TConnection {
        bool viaUsb = false;
        bool viaWireless = false;
        bool setAside = false;
        // Tells a wait of an earlier connection under the same id.
        quint64 arrival = 0;
    };

    std::function<void(const std::string &)> m_ended;
    std::map<std::string, TConnection> m_connections;
    quint64 m_arrivals = 0;
    int m_waitMs = kDefaultWaitMs;
};
