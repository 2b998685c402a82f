// The engine's log. Every message goes to SDL's log and then to each listener, in the
// order listeners were added. Messages are passed on unchanged: there is no format of
// the engine's own and no log file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lh {

enum class LogKind { Info, Warning, Error, Exception, Assert };

const char* LogKindName(LogKind kind);

class Log {
public:
    // Receives the message text, a stack trace (may be empty) and the kind.
    using Listener = std::function<void(const std::string& text, const std::string& stack, LogKind kind)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Exception(std::string_view text);
    static void Assert(std::string_view text);
    static void Write(LogKind kind, std::string_view text, std::string_view stack = {});

    // Returns an id for RemoveListener. A listener may add or remove listeners while it
    // runs; the change applies from the next message. A message logged from inside a
    // listener reaches SDL's log but not the listeners again.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Counts since start (or the last ResetCounts), used by the run report.
    static int WarningCount();
    static int ErrorCount();  // errors, exceptions and assertions
    static void ResetCounts();

    // Silences SDL output (listeners still run); tests use it to keep their output short.
    static void SetQuiet(bool quiet);
};

}  // namespace lh
