/*
 * Collects engine log messages and draws them as a scrolling text panel. Awake registers a log
 * listener and adds the drawing component to the same object; an accepted message passes from
 * HandleLog through MyDebug::Add into two static lists, which OnGUI trims and draws. Because the
 * lists are static, entries can be added without an instance and do not disappear with one.
 */
#include "game/frame/TestConsole.h"

#include <algorithm>

#include "gui/Overlay.h"

namespace lh::game {

int TestConsole::messagesNum = 30;
std::vector<std::string> TestConsole::MyDebug::names;
std::vector<std::string> TestConsole::MyDebug::messages;
bool TestConsole::MyDebug::isShow = false;

namespace {
const char* TrueFalse(bool v) { return v ? "True" : "False"; }
}  // namespace

void TestConsole::Awake() {
    Ref<TestConsole> self(this);
    // The callback tests its Ref on every message, so one that arrives after the component is gone
    // does nothing.
    m_ListenerId = Log::AddListener([self](const std::string& text, const std::string& trace, LogKind kind) {
        if (self) self->HandleLog(text, trace, kind);
    });
    gameObject()->AddComponent<MyDebug>();
    MyDebug::Add("调试测试程序",
                 std::string("已启动！") + "isLog : " + TrueFalse(isLog) + "; isWarning : " + TrueFalse(isWarning) +
                     "; isError : " + TrueFalse(isError) + "; isException : " + TrueFalse(isException));
}

void TestConsole::OnDestroy() {
    if (m_ListenerId) Log::RemoveListener(m_ListenerId);
    m_ListenerId = 0;
}

void TestConsole::HandleLog(const std::string& text, const std::string& trace, LogKind kind) {
    output = text;
    stack = trace;
    const char* tag = nullptr;
    switch (kind) {
        case LogKind::Error: tag = isError ? "<color=#A90404FF>" : nullptr; break;
        case LogKind::Exception: tag = isException ? "<color=#A90404FF>" : nullptr; break;
        case LogKind::Warning: tag = isWarning ? "<color=#0002FFFF>" : nullptr; break;
        case LogKind::Info: tag = isLog ? "<color=#000000FF>" : nullptr; break;
        case LogKind::Assert: tag = nullptr; break;
    }
    // Asserts and switched-off kinds end here: output and stack hold their plain text, but the
    // panel gets no entry.
    if (!tag) return;
    output = std::string(tag) + text + "</color>";
    stack = std::string(tag) + trace + "</color>";
    MyDebug::Add(output, stack);
}

void TestConsole::MyDebug::Add(const std::string& name, const std::string& message) {
    // Entry i of both lists forms one line, so additions and removals must be made in pairs.
    names.push_back(name);
    messages.push_back(message);
}

void TestConsole::MyDebug::OnGUI() {
    Vec2 screen = Overlay::ScreenSize();
    size_t shown = std::min(static_cast<size_t>(messagesNum), names.size());
    ScrollPos = Overlay::BeginScrollView(Rect{0, 0, 0.8f * screen.x, 0.5f * screen.y}, ScrollPos,
                                         Rect{0, 0, 0.8f * screen.x, shown * 250.0f + 300.0f});
    // The start-up entry at 0 always stays; the oldest message after it goes, one per pass.
    if (names.size() > static_cast<size_t>(messagesNum) && names.size() > 1) {
        // With a limit of 30, a burst to 33 entries takes three passes to shrink back, and the
        // surplus is drawn meanwhile.
        names.erase(names.begin() + 1);
        messages.erase(messages.begin() + 1);
    }
    int w = static_cast<int>(screen.x) / 720;
    OverlayStyle style;
    style.wordWrap = true;
    style.fixedWidth = static_cast<float>(w * 600);
    style.fontSize = w * 10;
    float y = 50;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string text = " <" + std::to_string(i + 1) + "> " + names[i] + " : " + messages[i];
        float height = Overlay::TextHeight(text, style.fixedWidth, style);
        Overlay::Label(Rect{0, y, static_cast<float>(w * 600), height}, text, style);
        y += height;
    }
    Overlay::EndScrollView();
}

}  // namespace lh::game
