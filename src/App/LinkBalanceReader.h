#pragma once
#include <QObject>

// Reads the user's balance again over the API whenever the game link is back after a loss. While the link is
// down the server's "updatechips" cannot reach the user: a link that resumes has missed the ones sent
// meanwhile, and a server that was restarted gave the stakes of its open rounds back at its start and told
// no one. So a resumed link and a link that logs in again after a loss or a reconnection attempt each read
// the balance once. A balance written while a read is on its way (the server's own "updatechips") is newer
// than the read's answer, which is then dropped.
class LinkBalanceReader : public QObject {
    Q_OBJECT
public:
    static LinkBalanceReader& shared();

    // Starts following the link's losses, resumptions and logins; once.
    void watch();
    // Reads the balance now (nothing without a signed-in user).
    void read();

private:
    explicit LinkBalanceReader(QObject* parent = nullptr) : QObject(parent) {}

    bool m_watching = false;
    // The link went down since the last login: the next one reads the balance.
    bool m_stale = false;
};
