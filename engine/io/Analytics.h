// The analytics client: named events without parameters ("Enter_title"), handed to sinks.
//
//   Analytics::Start({.folder = Prefs::DefaultFolder()});   // once, at start-up
//   Analytics::LogEvent("Enter_title");
//
// The default sink appends one JSON line per event to <folder>/analytics.jsonl and keeps
// the file under maxFileBytes by dropping its oldest lines. The optional upload sink sends
// events in batches as a JSON POST to an https endpoint (http only to a loopback address,
// for tests); it keeps at most maxQueue events (dropping the oldest) and retries a failed
// batch with a doubling pause. Neither records anything about the device or the player:
// an event is its name and the UTC second it happened. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lh {

class WebRequest;

// Raised by LogEvent when no client runs (never started, or its sinks could not be made).
class AnalyticsUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AnalyticsConfig {
    // Folder of the local JSON-lines file; empty: no local file.
    std::string folder;
    size_t maxFileBytes = 256u * 1024u;
    // Upload endpoint; empty (the default): events stay on the device.
    std::string uploadUrl;
    size_t batchSize = 20;  // events per upload
    float flushSeconds = 30;  // a smaller batch goes after this long (unscaled seconds)
    size_t maxQueue = 500;  // events waiting to be uploaded, at most
    float retrySeconds = 5;  // first pause after a failed upload; doubles each time ...
    float maxRetrySeconds = 600;  // ... up to this
};

// One place events go. LogEvent calls Send for every sink; Pump once per frame.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Send(const std::string& name, const std::string& utcTime) = 0;
    virtual void Pump(double now) { (void)now; }
};

// Appends {"event": name, "time": utc} lines to a file, dropping the oldest lines when the
// file would grow past maxBytes (it is then rewritten with its newest three quarters).
class JsonLinesSink final : public AnalyticsSink {
public:
    JsonLinesSink(std::string path, size_t maxBytes) : m_Path(std::move(path)), m_MaxBytes(maxBytes) {}
    void Send(const std::string& name, const std::string& utcTime) override;
    const std::string& path() const { return m_Path; }

private:
    void Trim();
    std::string m_Path;
    size_t m_MaxBytes;
};

// Uploads batches with Web POST requests: {"events": [{"event": ..., "time": ...}, ...]}.
class UploadSink final : public AnalyticsSink {
public:
    explicit UploadSink(const AnalyticsConfig& config) : m_Config(config) {}
    void Send(const std::string& name, const std::string& utcTime) override;
    void Pump(double now) override;

    size_t queued() const { return m_Queue.size(); }
    size_t dropped() const { return m_Dropped; }
    int failures() const { return m_Failures; }
    bool uploading() const { return static_cast<bool>(m_Request); }

    // True for https addresses, and for http to 127.0.0.1, [::1] or localhost.
    static bool AcceptedUrl(const std::string& url);

private:
    struct Item {
        std::string name, time;
    };
    AnalyticsConfig m_Config;
    std::vector<Item> m_Queue;
    size_t m_InFlight = 0;  // items at the front of m_Queue being uploaded
    std::shared_ptr<WebRequest> m_Request;
    double m_FirstQueued = -1;  // when the oldest waiting event arrived
    double m_NextAttempt = 0;
    int m_Failures = 0;  // failed uploads in a row
    size_t m_Dropped = 0;
};

class Analytics {
public:
    // Starts the client with config's sinks (replacing a running one). An upload address
    // that is not accepted (see UploadSink::AcceptedUrl) is logged and left out.
    static void Start(const AnalyticsConfig& config);
    // Stops the client; sinks are dropped (a waiting upload queue is lost).
    static void Shutdown();
    static bool Started();

    // Hands the event to every sink and to the observer. Throws AnalyticsUnavailable when
    // the client is not started; an empty name is refused with a log line.
    static void LogEvent(const std::string& name);

    // Moves the sinks along (uploads, retries); the world's AnalyticsPump calls it each frame.
    static void Pump();

    // Called with every event logged (the run report lists them); empty removes it.
    static void SetObserver(std::function<void(const std::string&)> observer);

    // The sinks of the running client, for tests; null when none of that kind runs.
    static JsonLinesSink* fileSink();
    static UploadSink* uploadSink();
};

}  // namespace lh
