/*
 * Accepts TCP connections on the loopback address, opens a Unix socket connection for each and
 * passes the bytes on both ways after a fixed delay. The constructor prepares the listener and a
 * wake pipe, then starts one thread that loops in run(): wait in poll, accept, read, write what is
 * due, drop finished links. Each Link has two Directions, whose queues hold Pieces stamped with
 * the time they may leave. The links belong to that thread until the destructor has joined it,
 * while the counters are atomic so that other threads can read them meanwhile.
 */
#include "DelayRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// `sent` counts the bytes already passed on, so a piece that went out in part resumes where it
// stopped.
struct Piece {
    Clock::time_point due;
    std::vector<char> bytes;
    std::size_t sent = 0;
};

// One direction of a connection: what was read from `from`, waiting to be written to `to`.
struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Piece> held;
    bool ended = false;  // `from` has closed
};

struct Link {
    Direction up;    // desk to server
    Direction down;  // server to desk
    // Starts as true so that the desk's first words count as a turn.
    bool serverSpokeLast = true;
    // One finished direction is enough to end the link. A direction that has ended but still holds
    // pieces does not count as finished until they are delivered.
    bool closed() const {
        return (up.ended && up.held.empty()) || (down.ended && down.held.empty());
    }
};

void closeQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}

// Returns a connected descriptor that the caller must close, or -1 on any failure.
int connectUnix(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating zero has to fit too: where sun_path has 108 bytes, a path may have at most
    // 107.
    if (path.size() >= sizeof address.sun_path) {
        ::close(fd);
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void setNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

struct DelayRelay::State {
    std::string target;
    std::chrono::milliseconds delay{};
    int listener = -1;
    int wake[2] = {-1, -1};  // written to on destruction, so that poll returns
    int port = 0;
    std::string problem;
    std::atomic<int> accepted{0};
    std::atomic<long long> turns{0};
    std::vector<Link> links;
    std::thread thread;

    void run();
    void accept();
    // Reads what `d.from` has, holding it until its time; whether there was anything.
    bool readInto(Direction& d);
    // Writes to `d.to` the pieces whose time has come.
    void writeDue(Direction& d, Clock::time_point now);
};

void DelayRelay::State::accept() {
    const int desk = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (desk < 0) return;
    // When the server cannot be reached, the desk's connection is closed at once and not counted.
    const int server = connectUnix(target);
    if (server < 0) {
        ::close(desk);
        return;
    }
    // Without this, small writes could wait for earlier ones to be acknowledged, adding to the
    // delay that was asked for.
    const int one = 1;
    ::setsockopt(desk, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // One thread serves all links, so a read or write that blocked would stall every one of them.
    setNonBlocking(desk);
    setNonBlocking(server);
    Link link;
    link.up.from = desk;
    link.up.to = server;
    link.down.from = server;
    link.down.to = desk;
    links.push_back(std::move(link));
    ++accepted;
}

bool DelayRelay::State::readInto(Direction& d) {
    char buffer[65536];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(d.from, buffer, sizeof buffer);
        if (n > 0) {
            // The delay runs from the reading, so waits do not add up: at 50 ms, pieces read at 0
            // and 10 leave at 50 and 60. Due times never decrease along the queue, so looking at
            // its front is enough.
            d.held.push_back(Piece{Clock::now() + delay, std::vector<char>(buffer, buffer + n), 0});
            any = true;
            continue;
        }
        // Zero bytes mean the peer has closed. "Nothing more for now" and an interrupted call
        // leave the direction open for the next round.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) d.ended = true;
        return any;
    }
}

void DelayRelay::State::writeDue(Direction& d, Clock::time_point now) {
    while (!d.held.empty() && d.held.front().due <= now) {
        Piece& piece = d.held.front();
        // MSG_NOSIGNAL turns a write to a closed connection into an error here instead of a signal
        // that could end the process.
        const ssize_t n = ::send(d.to, piece.bytes.data() + piece.sent,
                                 piece.bytes.size() - piece.sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            // Nothing more can be delivered, so the direction is emptied and ended, which makes
            // closed() true and lets run() drop the link.
            d.held.clear();
            d.ended = true;
            return;
        }
        piece.sent += std::size_t(n);
        if (piece.sent < piece.bytes.size()) return;
        d.held.pop_front();
    }
}

void DelayRelay::State::run() {
    for (;;) {
        // Built anew each round because links come and go; the wake pipe and the listener keep
        // places 0 and 1, which are tested by index below.
        std::vector<pollfd> fds;
        fds.push_back({wake[0], POLLIN, 0});
        fds.push_back({listener, POLLIN, 0});
        auto next = Clock::time_point::max();
        const auto now = Clock::now();
        for (Link& link : links) {
            for (Direction* d : {&link.up, &link.down}) {
                // An ended direction asks for no input, since a socket at its end stays readable.
                short events = d->ended ? short(0) : short(POLLIN);
                if (!d->held.empty()) {
                    // Only a due piece waits for room to write; a later one just limits how long
                    // poll may sleep.
                    if (d->held.front().due <= now)
                        fds.push_back({d->to, POLLOUT, 0});
                    else
                        next = std::min(next, d->held.front().due);
                }
                fds.push_back({d->from, events, 0});
            }
        }
        int timeout = -1;
        // The conversion drops fractions, so one is added: 2.7 ms becomes 3, where 2 would wake
        // the loop too early. With nothing held, -1 waits without limit.
        if (next != Clock::time_point::max())
            timeout = int(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1));
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
        if (fds[0].revents != 0) return;
        if (fds[1].revents & POLLIN) accept();
        const auto then = Clock::now();
        for (Link& link : links) {
            // Reading comes before the flag is tested, so data is taken in either way. Desk, desk,
            // server, desk counts as two turns.
            if (!link.up.ended && readInto(link.up) && link.serverSpokeLast) {
                ++turns;
                link.serverSpokeLast = false;
            }
            if (!link.down.ended && readInto(link.down)) link.serverSpokeLast = true;
            writeDue(link.up, then);
            writeDue(link.down, then);
        }
        // A link whose one side has closed and delivered everything is closed whole.
        std::erase_if(links, [](Link& link) {
            if (!link.closed()) return false;
            // The two `from` ends are the link's only two descriptors; the `to` ends are the same
            // ones crossed over, so each is closed once.
            closeQuietly(link.up.from);
            closeQuietly(link.down.from);
            return true;
        });
    }
}

DelayRelay::DelayRelay(std::string unixSocketPath, std::chrono::milliseconds delay)
    : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    s.target = std::move(unixSocketPath);
    s.delay = delay;
    s.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname then reports.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // The first failing call stops the chain, so errno is still its own. The port stays 0, no
    // thread starts, and the destructor closes whatever was opened.
    if (s.listener < 0 ||
        ::bind(s.listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(s.listener, 64) != 0 ||
        ::getsockname(s.listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(s.wake, O_CLOEXEC) != 0) {
        s.problem =
            std::string("the relay cannot listen on the loopback address: ") + std::strerror(errno);
        return;
    }
    s.port = ntohs(address.sin_port);
    // Started last, when the fields it reads are set.
    s.thread = std::thread([&s] { s.run(); });
}

DelayRelay::~DelayRelay() {
    State& s = *m_state;
    if (s.thread.joinable()) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(s.wake[1], &byte, 1);
        // Descriptors are closed only after the join, as the thread might otherwise still poll or
        // read one of them.
        s.thread.join();
    }
    for (Link& link : s.links) {
        closeQuietly(link.up.from);
        closeQuietly(link.down.from);
    }
    closeQuietly(s.listener);
    closeQuietly(s.wake[0]);
    closeQuietly(s.wake[1]);
}

int DelayRelay::port() const {
    return m_state->port;
}

const std::string& DelayRelay::problem() const {
    return m_state->problem;
}

int DelayRelay::connections() const {
    return m_state->accepted.load();
}

long long DelayRelay::roundTrips() const {
    return m_state->turns.load();
}
