/*
 * Keeps the log's state in one static object shared by the whole process. The per-kind calls go
 * through Write, which counts the message, prints it through SDL unless quiet, and then calls a
 * snapshot of the listeners. The state has no lock, so calls must not overlap between threads.
 */
#include "core/Log.h"

#include <SDL.h>

#include <vector>

namespace lh {

namespace {
struct LogState {
    struct Entry {
        int id;
        Log::Listener fn;
    };
    std::vector<Entry> listeners;
    int nextId = 1;
    int warnings = 0;
    int errors = 0;
    bool quiet = false;
    bool dispatching = false;
};

// Built on first use, so code that logs during static initialisation finds a ready state.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* LogKindName(LogKind kind) {
    switch (kind) {
        case LogKind::Info: return "info";
        case LogKind::Warning: return "warning";
        case LogKind::Error: return "error";
        case LogKind::Exception: return "exception";
        case LogKind::Assert: return "assertion";
    }
    return "info";
}

void Log::Info(std::string_view text) { Write(LogKind::Info, text); }
void Log::Warning(std::string_view text) { Write(LogKind::Warning, text); }
void Log::Error(std::string_view text) { Write(LogKind::Error, text); }
void Log::Exception(std::string_view text) { Write(LogKind::Exception, text); }
void Log::Assert(std::string_view text) { Write(LogKind::Assert, text); }

void Log::Write(LogKind kind, std::string_view text, std::string_view stack) {
    LogState& s = State();
    if (kind == LogKind::Warning) ++s.warnings;
    if (kind == LogKind::Error || kind == LogKind::Exception || kind == LogKind::Assert) ++s.errors;
    std::string message(text);
    if (!s.quiet) {
        switch (kind) {
            // The message is an argument to "%s", so a percent sign inside it is printed and not
            // read as a format.
            case LogKind::Info: SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%s", message.c_str()); break;
            case LogKind::Warning: SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", message.c_str()); break;
            default: SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", message.c_str()); break;
        }
    }
    // A message logged by a listener has been counted and printed by now; returning here keeps it
    // from calling the listeners again without end.
    if (s.dispatching) return;
    s.dispatching = true;
    // Copy so a listener that adds or removes listeners cannot invalidate the loop.
    std::vector<LogState::Entry> listeners = s.listeners;
    std::string stackText(stack);
    for (auto& entry : listeners) {
        if (entry.fn) entry.fn(message, stackText, kind);
    }
    s.dispatching = false;
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    s.listeners.push_back({s.nextId, std::move(listener)});
    return s.nextId++;
}

void Log::RemoveListener(int id) {
    auto& v = State().listeners;
    // An unknown id removes nothing. Ids only count up, so a stale one does not hit a newer
    // listener.
    std::erase_if(v, [id](const LogState::Entry& e) { return e.id == id; });
}

int Log::WarningCount() { return State().warnings; }
int Log::ErrorCount() { return State().errors; }
void Log::ResetCounts() { State().warnings = State().errors = 0; }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

}  // namespace lh
