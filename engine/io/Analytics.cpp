/*
 * Records named events to a local file and an optional upload queue, both held in one process-wide
 * State. LogEvent stamps an event and passes it to the sinks that exist; the file sink writes at
 * once, while the upload sink only queues. An AnalyticsPump system in the world drives the upload
 * sink each frame, and that sink has one batch under way at a time. Start has to come before
 * LogEvent, which throws otherwise.
 */
#include "io/Analytics.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Time.h"
#include "core/World.h"
#include "io/FileSync.h"
#include "io/Web.h"

namespace lh {

namespace {

struct State {
    bool started = false;
    std::unique_ptr<JsonLinesSink> file;
    std::unique_ptr<UploadSink> upload;
    std::function<void(const std::string&)> observer;
};
State& S() {
    static State s;
    return s;
}

std::string UtcNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// Pumps the client once per frame of the world it belongs to.
class AnalyticsPump final : public EngineSystem {
public:
    AnalyticsPump() { s_Current = this; }
    ~AnalyticsPump() override {
        // A newer pump may already have taken the pointer, so only the one it still points to may
        // clear it.
        if (s_Current == this) s_Current = nullptr;
    }
    void BeginFrame() override { Analytics::Pump(); }
    static inline AnalyticsPump* s_Current = nullptr;
};
constexpr int kPumpOrder = -180;  // after the downloads have moved along

void EnsurePump() {
    static bool hooked = false;
    // The flag outlasts Shutdown and a second Start, so the hook is registered once per process.
    if (!hooked) {
        hooked = true;
        World::AddCreationHook([](World& w) { w.AddOwnedSystem(std::make_unique<AnalyticsPump>(), kPumpOrder); });
    }
    if (!AnalyticsPump::s_Current) World::Get().AddOwnedSystem(std::make_unique<AnalyticsPump>(), kPumpOrder);
}

}  // namespace

void JsonLinesSink::Send(const std::string& name, const std::string& utcTime) {
    // dump() escapes line breaks inside a name, so one event stays one line, as the getline loop
    // in Trim needs.
    std::string line = nlohmann::json{{"event", name}, {"time", utcTime}}.dump() + "\n";
    std::error_code ec;
    // Before the first event the file does not exist: ec is set, trimming is skipped and the
    // append creates it.
    auto size = std::filesystem::file_size(m_Path, ec);
    if (!ec && size + line.size() > m_MaxBytes) Trim();
    std::ofstream out(m_Path, std::ios::binary | std::ios::app);
    if (!out || !(out << line)) Log::Warning("Analytics: cannot write " + m_Path);
}

void JsonLinesSink::Trim() {
    std::deque<std::string> lines;
    size_t total = 0;
    {
        std::ifstream in(m_Path, std::ios::binary);
        for (std::string l; std::getline(in, l);) {
            total += l.size() + 1;
            lines.push_back(std::move(l));
        }
    }
    // With the default limit of 262144 bytes this keeps at most 196608, leaving 65536 for new
    // lines before the next trim.
    while (!lines.empty() && total > m_MaxBytes * 3 / 4) {
        total -= lines.front().size() + 1;
        lines.pop_front();
    }
    std::string text;
    for (auto& l : lines) text += l + '\n';
    if (FileWriteResult result = WriteFileDurably(m_Path, text); !result)
        Log::Warning("Analytics: cannot trim " + m_Path + ": " + result.error);
}

bool UploadSink::AcceptedUrl(const std::string& url) {
    std::string scheme = Web::Scheme(url);
    if (scheme == "https") return url.size() > 8;
    if (scheme != "http") return false;
    for (const char* host : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/",
                             "http://[::1]:", "http://[::1]/"})
        if (url.rfind(host, 0) == 0) return true;
    return false;
}

void UploadSink::Send(const std::string& name, const std::string& utcTime) {
    if (m_Queue.size() >= m_Config.maxQueue) {
        // The oldest waiting event goes, unless it is being uploaded right now.
        size_t at = std::min(m_InFlight, m_Queue.size() - 1);
        // The first m_InFlight items belong to the running request and must stay put, because Pump
        // erases that many from the front on success. With 500 queued and 20 in flight, index 20
        // goes; if all are in flight, the new event is dropped instead.
        if (m_Queue.size() > m_InFlight) {
            m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(at));
            ++m_Dropped;
        } else {
            ++m_Dropped;
            return;
        }
    }
    // Nothing was waiting, so this event starts the flush timer, on the same clock that
    // Analytics::Pump passes in.
    if (m_Queue.size() == m_InFlight) m_FirstQueued = Time::realtime();
    m_Queue.push_back({name, utcTime});
}

void UploadSink::Pump(double now) {
    if (m_Request) {
        if (!m_Request->IsDone()) return;
        bool ok = m_Request->succeeded() && m_Request->statusCode() >= 200 && m_Request->statusCode() < 300;
        if (ok) {
            m_Queue.erase(m_Queue.begin(), m_Queue.begin() + static_cast<std::ptrdiff_t>(m_InFlight));
            m_Failures = 0;
            m_NextAttempt = now;
        } else {
            // The batch stays queued for another try. With the defaults the pauses run 5, 10, 20
            // and so on to 320 s at the seventh failure; the eighth would be 640 and is capped at
            // 600.
            ++m_Failures;
            double pause =
                std::min<double>(m_Config.maxRetrySeconds, m_Config.retrySeconds * std::pow(2.0, m_Failures - 1));
            m_NextAttempt = now + pause;
            Log::Info("Analytics: upload failed (" +
                      (m_Request->error().empty() ? "status " + std::to_string(m_Request->statusCode())
                                                  : m_Request->error()) +
                      "); next try in " + std::to_string(static_cast<int>(pause)) + " s");
        }
        m_InFlight = 0;
        m_Request.reset();
        if (!m_Queue.empty()) m_FirstQueued = now;
    }
    if (m_Queue.empty() || now < m_NextAttempt) return;
    bool full = m_Queue.size() >= m_Config.batchSize;
    bool due = m_FirstQueued >= 0 && now - m_FirstQueued >= m_Config.flushSeconds;
    // After a failure only the pause counts: the retry goes out however small or recent the batch
    // is.
    if (!full && !due && m_Failures == 0) return;
    // A batchSize of 0 still sends one event at a time.
    m_InFlight = std::min(m_Queue.size(), std::max<size_t>(1, m_Config.batchSize));
    nlohmann::json events = nlohmann::json::array();
    for (size_t i = 0; i < m_InFlight; ++i) events.push_back({{"event", m_Queue[i].name}, {"time", m_Queue[i].time}});
    WebOptions options;
    options.maxBytes = 64 * 1024;
    options.timeoutSeconds = 20;
    options.postBody = nlohmann::json{{"events", events}}.dump();
    m_Request = Web::Get(m_Config.uploadUrl, options);
}

void Analytics::Start(const AnalyticsConfig& config) {
    State& s = S();
    // Dropping the old sinks first also loses events that were still waiting for upload.
    s.file.reset();
    s.upload.reset();
    if (!config.folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(config.folder, ec);
        s.file = std::make_unique<JsonLinesSink>((std::filesystem::path(config.folder) / "analytics.jsonl").string(),
                                                 config.maxFileBytes);
    }
    if (!config.uploadUrl.empty()) {
        if (UploadSink::AcceptedUrl(config.uploadUrl)) s.upload = std::make_unique<UploadSink>(config);
        else Log::Warning("Analytics: the upload address must be https; uploads are off");
    }
    // Set even when no sink was made, so LogEvent then does not throw and still reaches the
    // observer.
    s.started = true;
    EnsurePump();
}

void Analytics::Shutdown() {
    State& s = S();
    // The observer and the pump stay in place; the pump does nothing while there is no upload
    // sink.
    s.file.reset();
    s.upload.reset();
    s.started = false;
}

bool Analytics::Started() { return S().started; }

void Analytics::LogEvent(const std::string& name) {
    State& s = S();
    if (!s.started) throw AnalyticsUnavailable("the analytics client is not running");
    if (name.empty()) {
        Log::Warning("Analytics: an event needs a name");
        return;
    }
    // One stamp serves both sinks, so the file and the upload agree on the time.
    std::string now = UtcNow();
    if (s.file) s.file->Send(name, now);
    if (s.upload) s.upload->Send(name, now);
    if (s.observer) s.observer(name);
}

void Analytics::Pump() {
    State& s = S();
    if (s.upload) s.upload->Pump(Time::realtime());
}

void Analytics::SetObserver(std::function<void(const std::string&)> observer) { S().observer = std::move(observer); }

JsonLinesSink* Analytics::fileSink() { return S().file.get(); }
UploadSink* Analytics::uploadSink() { return S().upload.get(); }

}  // namespace lh
