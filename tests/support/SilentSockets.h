#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QString>
#include <atomic>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

// Servers that stop answering, for the tests of the archive on a server: each listens on a TCP
// port of 127.0.0.1 and serves on a thread of its own until it goes, when it closes every
// connection (which ends any wait still on it).
class SocketThread {
public:
    SocketThread(const SocketThread&) = delete;
    SocketThread& operator=(const SocketThread&) = delete;

    quint16 port() const { return m_port; }
    // A URI of `database` through this port.
    QString uri(const QString& database = QStringLiteral("postgres")) const {
        return QStringLiteral("postgresql://valutiva@127.0.0.1:%1/%2").arg(m_port).arg(database);
    }
    bool listening() const { return m_listener >= 0; }

protected:
    SocketThread() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            if (m_listener >= 0) ::close(m_listener);
            m_listener = -1;
            return;
        }
        m_port = ntohs(address.sin_port);
    }
    ~SocketThread() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        for (const int fd : m_open) ::close(fd);
        if (m_listener >= 0) ::close(m_listener);
    }

    template <typename F>
    void run(F&& serve) {
        if (m_listener >= 0) m_thread = std::thread(std::forward<F>(serve));
    }
    // The port's listening socket, to poll.
    int listener() const { return m_listener; }
    // Takes a connection waiting on the port; it is closed when this goes.
    int accept() {
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection >= 0) m_open.push_back(connection);
        return connection;
    }

    std::atomic<bool> m_stop{false};
    std::vector<int> m_open;

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

// Accepts every connection and never sends a byte: a server that hangs before the login.
class SilentListener final : public SocketThread {
public:
    SilentListener() {
        run([this] {
            while (!m_stop) {
                pollfd fd{listener(), POLLIN, 0};
                if (::poll(&fd, 1, 20) > 0) accept();
            }
        });
    }
};

// Carries each connection to the PostgreSQL server listening on the Unix socket `socketPath`,
// until stall(): from then on it carries nothing either way (and makes new connections that
// carry nothing), but keeps every connection open, as a server that stops answering in the
// middle of a session would.
class StallingRelay final : public SocketThread {
public:
    explicit StallingRelay(const QString& socketPath) : m_socketPath(socketPath.toLocal8Bit()) {
        run([this] { serve(); });
    }
    void stall() { m_stalled = true; }

private:
    void serve() {
        // Each connection's two ends, a pair that is over closed on both.
        std::vector<std::pair<int, int>> pairs;
        while (!m_stop) {
            std::vector<pollfd> fds{{listener(), POLLIN, 0}};
            if (!m_stalled) {
                for (const auto& [client, server] : pairs) {
                    fds.push_back({client, POLLIN, 0});
                    fds.push_back({server, POLLIN, 0});
                }
            }
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int client = accept();
                const int server = connectToServer();
                if (client >= 0 && server >= 0) pairs.emplace_back(client, server);
            }
            for (std::size_t i = 1; i < fds.size() && !m_stalled; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                auto& pair = pairs[(i - 1) / 2];
                const bool fromClient = (i - 1) % 2 == 0;
                if (pair.first >= 0 && !carry(fds[i].fd, fromClient ? pair.second : pair.first)) {
                    ::shutdown(pair.first, SHUT_RDWR);
                    ::shutdown(pair.second, SHUT_RDWR);
                    pair = {-1, -1};  // polled no more
                }
            }
        }
    }
    int connectToServer() {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return -1;
        m_open.push_back(fd);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, m_socketPath.constData(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
        return fd;
    }
    // Whether the connection goes on.
    static bool carry(int from, int to) {
        char buffer[65536];
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got <= 0) return false;
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t n = ::send(to, buffer + sent, std::size_t(got - sent), MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += n;
        }
        return true;
    }

    QByteArray m_socketPath;
    std::atomic<bool> m_stalled{false};
};
