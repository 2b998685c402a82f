/*
 * Runs a small loopback HTTP server on one background thread, multiplexing its connections with
 * poll. The constructor binds and listens before starting the thread, so the port is known once it
 * returns. Run collects each request, Respond turns it into a prepared head and body, and later
 * rounds of Run send these on schedule, with optional delay and dripping. The test's thread and
 * the server thread share the routes and the request records under one mutex, while connections
 * belong to Run alone.
 */
#include "support/HttpServer.h"

#include <cctype>
#include <cstdlib>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace lh::test {

namespace {

using Clock = std::chrono::steady_clock;

// The cast is needed because a count of seconds held in a double does not convert implicitly to
// the clock's integer ticks; fractions of a tick are dropped.
Clock::time_point After(Clock::time_point from, double seconds) {
    return from + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

// One client's progress: it reads into in until the request is complete, then responding is set
// and it sends, and finished marks it for closing at the end of the round. While sending, bodySent
// <= allowed <= body.size() holds.
struct HttpServer::Connection {
    int fd = -1;
    std::string in;
    bool responding = false;
    std::string head;  // status line and headers, sent first
    std::string body;
    size_t headSent = 0, bodySent = 0;
    size_t drip = 0;  // bytes per piece, 0 for all at once
    double dripInterval = 0;
    size_t allowed = 0;  // body bytes that may be sent by now
    Clock::time_point nextAt;  // when the next piece (or the head) may go
    bool finished = false;
};

HttpServer::HttpServer(double lifetimeSeconds) {
    m_Listen = socket(AF_INET, SOCK_STREAM, 0);
    if (m_Listen < 0) throw std::runtime_error("HttpServer: no socket");
    int yes = 1;
    setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so parallel test runs don't collide; getsockname
    // below reads back which one it was.
    addr.sin_port = 0;
    if (bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_Listen, 16) != 0) {
        close(m_Listen);
        throw std::runtime_error("HttpServer: cannot listen on 127.0.0.1");
    }
    socklen_t len = sizeof addr;
    getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_Port = ntohs(addr.sin_port);
    // Run accepts in a loop until nothing is waiting; on a blocking socket the last accept would
    // hang the server thread.
    fcntl(m_Listen, F_SETFL, O_NONBLOCK);
    // Started last, when the socket and port are ready, since the thread uses the listener at
    // once.
    m_Thread = std::thread([this, lifetimeSeconds] { Run(lifetimeSeconds); });
}

HttpServer::~HttpServer() { Stop(); }

// The thread is joined before the listener is closed, so Run never polls a closed descriptor. The
// joinable and m_Listen checks make a second call harmless, as when a test stops the server and
// the destructor follows.
void HttpServer::Stop() {
    m_Stop = true;
    if (m_Thread.joinable()) m_Thread.join();
    if (m_Listen >= 0) close(m_Listen);
    m_Listen = -1;
}

std::string HttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

// Replaces any earlier response for the path. A reply already under way keeps its own copy, so
// tests can change a route between requests.
void HttpServer::Serve(const std::string& path, HttpResponse response) {
    std::lock_guard lock(m_Mutex);
    m_Routes[path] = std::move(response);
}

void HttpServer::Serve(const std::string& path, const std::vector<uint8_t>& body) {
    HttpResponse r;
    r.body.assign(body.begin(), body.end());
    Serve(path, std::move(r));
}

std::vector<std::string> HttpServer::Requests() const {
    std::lock_guard lock(m_Mutex);
    return m_Requests;
}

std::vector<std::string> HttpServer::Bodies() const {
    std::lock_guard lock(m_Mutex);
    return m_Bodies;
}

// Compares the full request target including its query: a request for "/a.json?t=1" is not counted
// under "/a.json".
int HttpServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(m_Mutex);
    return static_cast<int>(std::count(m_Requests.begin(), m_Requests.end(), path));
}

// Records the request and copies its route under the lock, then builds the reply without it. An
// exact match, query included, wins over the route without a query.
void HttpServer::Respond(Connection& c, const std::string& path) {
    HttpResponse r;
    {
        std::lock_guard lock(m_Mutex);
        m_Requests.push_back(path);
        auto it = m_Routes.find(path);
        // A route without a query answers every query on its path ("/a.json?t=1").
        if (it == m_Routes.end() && path.find('?') != std::string::npos)
            it = m_Routes.find(path.substr(0, path.find('?')));
        if (it != m_Routes.end()) {
            r = it->second;
        } else {
            r.status = 404;
            r.body = "not found";
        }
    }
    c.head = "HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) + "\r\nConnection: close\r\n";
    if (r.announceLength) c.head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    for (auto& [name, value] : r.headers) c.head += name + ": " + value + "\r\n";
    c.head += "\r\n";
    c.body = std::move(r.body);
    c.drip = r.dripBytes;
    c.dripInterval = r.dripIntervalSeconds;
    // No body byte may go yet; Run raises this limit once the head is out. The delay set next
    // counts from the moment the request was complete.
    c.allowed = 0;
    c.nextAt = After(Clock::now(), r.delaySeconds);
    c.responding = true;
}

void HttpServer::Run(double lifetimeSeconds) {
    const Clock::time_point deadline = After(Clock::now(), lifetimeSeconds);
    std::vector<std::unique_ptr<Connection>> connections;
    while (!m_Stop && Clock::now() < deadline) {
        std::vector<pollfd> fds;
        // The listener is entry 0, so connection i is at entry i + 1 for the rest of this round.
        fds.push_back({m_Listen, POLLIN, 0});
        for (auto& c : connections) {
            // A connection waiting for its delay or next piece asks for no events; requesting
            // POLLOUT early would make poll return at once and spin.
            short events = c->responding ? 0 : POLLIN;
            if (c->responding && Clock::now() >= c->nextAt) events |= POLLOUT;
            fds.push_back({c->fd, events, 0});
        }
        poll(fds.data(), fds.size(), 5);  // short: scheduled sends are checked between polls
        auto now = Clock::now();

        if (fds[0].revents & POLLIN) {
            for (;;) {
                int fd = accept(m_Listen, nullptr, nullptr);
                if (fd < 0) break;
                fcntl(fd, F_SETFL, O_NONBLOCK);
                auto c = std::make_unique<Connection>();
                c->fd = fd;
                connections.push_back(std::move(c));
            }
        }

        for (size_t i = 0; i < connections.size(); ++i) {
            Connection& c = *connections[i];
            // Connections accepted in this round have no poll entry yet; they get 0 here and are
            // read in the next round.
            short revents = i + 1 < fds.size() && fds[i + 1].fd == c.fd ? fds[i + 1].revents : 0;
            if (!c.responding && (revents & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[4096];
                ssize_t got = recv(c.fd, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) c.finished = true;
                    continue;
                }
                c.in.append(buffer, static_cast<size_t>(got));
                size_t end = c.in.find("\r\n\r\n");
                if (end != std::string::npos) {
                    // A request with a body (a POST) is answered once the whole body is in.
                    size_t length = 0;
                    std::string head = c.in.substr(0, end);
                    for (char& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                    size_t at = head.find("\r\ncontent-length:");
                    // The 17 skips the line break and "content-length:", and strtoul passes over
                    // the space after it. The lowercased copy of the head makes the header name
                    // match in any case.
                    if (at != std::string::npos) length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
                    // The 4 is the blank line after the head. With end at 60 and a length of 10,
                    // the request is complete at 74 bytes; until then the connection keeps
                    // reading.
                    if (c.in.size() < end + 4 + length) continue;
                    if (length) {
                        std::lock_guard lock(m_Mutex);
                        m_Bodies.push_back(c.in.substr(end + 4, length));
                    }
                    // "GET /path HTTP/1.1"
                    size_t first = c.in.find(' ');
                    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives "/a". If either
                    // space is absent the path falls back to "/".
                    size_t second = first == std::string::npos ? first : c.in.find(' ', first + 1);
                    std::string path = second == std::string::npos ? "/" : c.in.substr(first + 1, second - first - 1);
                    Respond(c, path);
                }
                continue;
            }
            if (!c.responding || now < c.nextAt) continue;
            // Releases the next piece, or the whole body when drip is 0. A 10-byte body with a
            // drip of 4 is allowed up to 4, 8 and then 10 bytes. Since the head is sent below, the
            // first piece waits for a later round.
            if (c.allowed < c.body.size() && c.headSent == c.head.size()) {
                c.allowed = c.drip ? std::min(c.body.size(), c.allowed + c.drip) : c.body.size();
                if (c.drip) c.nextAt = After(now, c.dripInterval);
            }
            auto sendSome = [&](const std::string& data, size_t& sent, size_t limit) {
                while (sent < limit) {
                    // A send may take only part of the data, so sent keeps the position for the
                    // next round when the socket is full. MSG_NOSIGNAL turns a vanished client
                    // into an error code instead of a signal that could end the test process.
                    ssize_t n = send(c.fd, data.data() + sent, limit - sent, MSG_NOSIGNAL);
                    if (n <= 0) {
                        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) c.finished = true;
                        return;
                    }
                    sent += static_cast<size_t>(n);
                }
            };
            sendSome(c.head, c.headSent, c.head.size());
            if (c.headSent == c.head.size()) sendSome(c.body, c.bodySent, c.allowed);
            if (c.headSent == c.head.size() && c.bodySent == c.body.size()) c.finished = true;
        }

        // Finished connections are removed only after the loop, so the indices stay matched to the
        // poll entries. Closing is also what ends the body for a client that was given no
        // Content-Length.
        std::erase_if(connections, [](const std::unique_ptr<Connection>& c) {
            if (!c->finished) return false;
            shutdown(c->fd, SHUT_WR);
            close(c->fd);
            return true;
        });
    }
    // Reached on Stop or at the deadline: clients still open are cut off, even in the middle of a
    // body.
    for (auto& c : connections) close(c->fd);
}

}  // namespace lh::test
