#pragma once
#include <QObject>

// Reads the user's balance again over the API whenever the game link is back after a loss, and while it stays
// lost. While the link is down the server's "updatechips" cannot reach the user: a link that resumes has
// missed the ones sent meanwhile, and a server that was restarted gave the stakes of its open rounds back at
// its start and told no one. So a resumed link and a link that logs in again after a loss or a reconnection
// attempt each read the balance once. A link lost where nothing logs it in again (the lobby and the rooms
// do; the screens beyond them do not) would leave the one balance behind the server's for as long as the
// user stays there: while it stays lost and idle, the balance is read every kLostReadMs (not while the
// network is gone). A balance written while a read is on its way (the server's own "updatechips") is newer
// than the read's answer, which is then dropped.
class LinkBalanceReader : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kLostReadMs = 10000;

    static LinkBalanceReader& shared();

    // Starts following the link's losses, resumptions and logins; once.
    void watch();
    // Reads the balance now (nothing without a signed-in user).
    void read();

private:
    explicit LinkBalanceReader(QObject* parent = nullptr) : QObject(parent) {}

    void readWhileLost();

    bool m_watching = false;
    // The link went down since the last login: the next one reads the balance.
    bool m_stale = false;
    int m_lostRead = 0;
};
