// TestConsole: an on-screen log viewer for testing on a device. It receives every message
// of the engine's log, colours it by kind, keeps the most recent ones and draws them in a
// scrolling panel over the game (its nested MyDebug behaviour does the drawing). It is
// placed only in debug builds or with --console, never in what a child sees.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Log.h"
#include "core/Math.h"

namespace lh::game {

class TestConsole : public Behaviour {
public:
    std::string output;
    std::string stack;
    bool isError = true;
    bool isLog = true;
    bool isWarning = true;
    bool isException = true;
    static int messagesNum;

    class MyDebug : public Behaviour {
    public:
        Vec2 ScrollPos;
        static std::vector<std::string> names;
        static std::vector<std::string> messages;
        static bool isShow;

        static void Add(const std::string& name, const std::string& message);
        void OnGUI() override;
    };

    void Awake() override;
    void OnDestroy() override;

    // The log handler.
    void HandleLog(const std::string& text, const std::string& trace, LogKind kind);

private:
    int m_ListenerId = 0;
};

}  // namespace lh::game
