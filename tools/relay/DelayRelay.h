#pragma once

#include <chrono>
#include <memory>
#include <string>

// A TCP relay on 127.0.0.1 that forwards every connection to a Unix socket (a PostgreSQL
// server's), holding each piece of data it reads for `delay` before passing it on, in both
// directions: a link with a round trip of twice the delay, whatever the pieces' sizes. Runs on a
// thread of its own from construction to destruction; connections still open then are cut.
class DelayRelay {
public:
    DelayRelay(std::string unixSocketPath, std::chrono::milliseconds delay);
    ~DelayRelay();
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    // The loopback port it listens on; 0 when it could not listen (then problem() says why).
    int port() const;
    const std::string& problem() const;

    // How many connections it has accepted so far.
    int connections() const;
    // How many times so far a desk has spoken after the server (or first): on a connection
    // that waits for each answer before it asks again, its round trips.
    long long roundTrips() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
