// A tiny HTTP/1.1 server on 127.0.0.1 for download tests: one thread, an ephemeral port,
// canned responses by path. It only ever listens on the loopback address, answers one
// request per connection, and stops by itself after its lifetime even if a test hangs.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lh::test {

struct HttpResponse {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // extra ones, e.g. Location
    double delaySeconds = 0;  // wait before the status line
    bool announceLength = true;  // false: no Content-Length, the body ends when the server closes
    size_t dripBytes = 0;  // > 0: send the body in pieces of this size ...
    double dripIntervalSeconds = 0;  // ... this far apart
};

class HttpServer {
public:
    // Starts listening at once; throws std::runtime_error if no socket can be had.
    explicit HttpServer(double lifetimeSeconds = 30);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return m_Port; }
    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const;

    // Sets the response for a path ("/a/b.bundle"), which also answers that path with any
    // query; an unknown path gets 404. Thread-safe.
    void Serve(const std::string& path, HttpResponse response);
    void Serve(const std::string& path, const std::vector<uint8_t>& body);

    // Paths requested so far, in order of arrival.
    std::vector<std::string> Requests() const;
    int RequestCount(const std::string& path) const;
    // Bodies of the requests that carried one (POSTs), in order of arrival.
    std::vector<std::string> Bodies() const;

    // Stops the server thread and closes every connection.
    void Stop();

private:
    struct Connection;
    void Run(double lifetimeSeconds);
    void Respond(Connection& c, const std::string& path);

    int m_Listen = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
    mutable std::mutex m_Mutex;
    std::map<std::string, HttpResponse> m_Routes;
    std::vector<std::string> m_Requests;
    std::vector<std::string> m_Bodies;
};

}  // namespace lh::test
