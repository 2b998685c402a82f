// Routines: C++20 coroutines resumed by the world once per frame.
//
//   Routine IE_Blink() {
//       co_await Seconds(0.5f);       // scaled time; 0 still resumes next frame
//       co_await RealSeconds(1);      // unscaled time, runs on while time scale is 0
//       co_await NextFrame();
//       co_await EndOfFrame();        // after drawing, before the destroy queue
//       co_await FixedStep();         // after the next physics step
//       co_await Until([&] { return ready; });
//       co_await IE_Other();          // a nested routine; stops with this one
//       co_await someOperation;       // std::shared_ptr<AsyncOperation>
//   }
//   StartRoutine(IE_Blink());
//
// A routine belongs to the behaviour it was started on and stops when that object is
// destroyed or deactivated. Arguments of a routine function are taken by value: a
// reference parameter would dangle once the caller returns.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lh {

class Behaviour;
struct LifeToken;
struct RoutineState;

// Something a routine can wait for: a download, a scene load.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

struct Seconds {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
};
struct RealSeconds {
    float seconds;
    explicit RealSeconds(float s) : seconds(s) {}
};
struct NextFrame {};
struct EndOfFrame {};
struct FixedStep {};
struct Until {
    std::function<bool()> predicate;
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
};

class RoutineHandle;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : m_Handle(o.m_Handle) { o.m_Handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();  // a routine never started is discarded here

    bool Valid() const { return static_cast<bool>(m_Handle); }
    Handle Release() {
        Handle h = m_Handle;
        m_Handle = nullptr;
        return h;
    }

    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct WaitAwaiter {
            bool ready;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) noexcept {}
            void await_resume() const noexcept {}
        };
        struct NestedAwaiter {
            RoutineState* parent;
            std::coroutine_handle<promise_type> child;  // owned from here on
            bool await_ready() const noexcept { return !child; }
            bool await_suspend(std::coroutine_handle<>);
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(Seconds w);
        WaitAwaiter await_transform(RealSeconds w);
        WaitAwaiter await_transform(NextFrame w);
        WaitAwaiter await_transform(EndOfFrame w);
        WaitAwaiter await_transform(FixedStep w);
        WaitAwaiter await_transform(Until w);
        WaitAwaiter await_transform(std::shared_ptr<AsyncOperation> op);
        WaitAwaiter await_transform(const RoutineHandle& other);
        NestedAwaiter await_transform(Routine&& child);
    };

private:
    explicit Routine(Handle h) : m_Handle(h) {}
    Handle m_Handle = nullptr;
};

inline Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(Routine&& child) {
    return {state, child.Release()};
}

// Identifies a started routine. Tests false once the routine has ended or stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit operator bool() const { return Running(); }
    bool Running() const;
    uint64_t Id() const;

private:
    friend class RoutineScheduler;
    friend struct Routine::promise_type;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : m_State(std::move(s)) {}
    std::weak_ptr<RoutineState> m_State;
};

enum class RoutinePhase { Frame, EndOfFrame, FixedStep };

// Owned by the world; resumes routines in the order they were started.
class RoutineScheduler {
public:
    ~RoutineScheduler();

    // Runs the body up to its first wait. An empty routine returns an empty handle.
    RoutineHandle Start(Behaviour* owner, std::string name, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopNamed(const Behaviour* owner, const std::string& name);
    void StopAll(const Behaviour* owner);
    void StopAllOnObjects(const std::function<bool(const Behaviour*)>& match);
    void StopEverything();

    // Resumes every routine whose wait of this phase has ended.
    void Run(RoutinePhase phase);
    size_t ActiveCount() const;

    static RoutineScheduler* Current();  // the scheduler running a routine right now, if any

    // Used by the awaiters only.
    std::shared_ptr<RoutineState> LaunchNested(Behaviour* owner, std::string name, Routine::Handle h,
                                               RoutineState* nestedParent);
    bool InEndOfFramePass() const { return m_InEndOfFrame; }

private:
    void Resume(RoutineState& s);
    void Finish(RoutineState& s);
    void StopState(RoutineState& s);
    void Collect();
    bool Ready(const RoutineState& s, RoutinePhase phase) const;

    std::vector<std::shared_ptr<RoutineState>> m_Routines;
    uint64_t m_NextId = 1;
    int m_Depth = 0;
    bool m_InEndOfFrame = false;
};

}  // namespace lh
