/*
 * Runs coroutines from a list of shared states. Launching takes over the coroutine handle and runs
 * the body to its first wait; a co_await records in the state what is waited for. Run then asks
 * Ready about the states in the given phase and resumes those whose wait is over. Finish and
 * StopState mark a state and wake the routines waiting for it, while the frame stays until Collect
 * runs with no resume on the stack.
 */
#include "core/Routine.h"

#include <exception>

#include "core/Component.h"
#include "core/Log.h"
#include "core/Time.h"

namespace lh {

// Frame, Scaled, Real, Until and Async are polled in the frame phase, EndOfFrame and Fixed in
// their own. Other and Nested are never ready in Run: the end of the awaited routine resumes them.
enum class WaitKind { None, Frame, Scaled, Real, EndOfFrame, Fixed, Until, Async, Other, Nested };

struct RoutineState {
    uint64_t id = 0;
    std::string name;
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    std::shared_ptr<LifeToken> ownerLife;
    RoutineScheduler* scheduler = nullptr;
    std::weak_ptr<RoutineState> self;

    WaitKind wait = WaitKind::None;
    int64_t resumeFrame = 0;
    // Absolute end of the wait, on the scaled clock for Scaled and on the real one for Real.
    double target = 0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> op;
    std::weak_ptr<RoutineState> awaited;

    std::shared_ptr<RoutineState> nestedChild;  // stops with this one
    RoutineState* nestedParent = nullptr;  // resumed when this one ends
    std::vector<std::weak_ptr<RoutineState>> waiters;

    bool done = false;
    bool stopped = false;
    // Set while the body executes; keeps Resume from re-entering the coroutine and Collect from
    // destroying its frame.
    bool running = false;
};

namespace {
// Set only for the length of a resume and then put back, since resumes can nest.
thread_local RoutineScheduler* g_CurrentScheduler = nullptr;
}

// --- Routine -------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_Handle) m_Handle.destroy();
        m_Handle = o.m_Handle;
        o.m_Handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (m_Handle) m_Handle.destroy();
}

// The exception ends here, so the coroutine goes on to its final suspend and counts as finished:
// its parent and waiters still resume.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("routine ") + (state ? state->name : "") + " threw: " + e.what());
    } catch (...) { Log::Exception("routine threw an unknown exception"); }
}

namespace {
// Without a state there is no scheduler to wake the coroutine, so the awaiter reports ready and
// the body runs straight on. Otherwise a wait made in frame 100 gets 101 as its earliest frame.
Routine::promise_type::WaitAwaiter Suspend(RoutineState* s, WaitKind kind) {
    if (!s) return {true};
    s->wait = kind;
    s->resumeFrame = Time::frameCount() + 1;
    return {false};
}
}  // namespace

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Seconds w) {
    auto a = Suspend(state, WaitKind::Scaled);
    // With 0 seconds the target is already reached, but resumeFrame still holds the routine until
    // the next frame.
    if (state) state->target = Time::timeAsDouble() + w.seconds;
    return a;
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(RealSeconds w) {
    auto a = Suspend(state, WaitKind::Real);
    if (state) state->target = Time::Current().realtime + w.seconds;
    return a;
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    return Suspend(state, WaitKind::Frame);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) {
    // A wait made in frame 100 before the end-of-frame pass gets resumeFrame 100 and ends in that
    // frame's pass; one made during the pass keeps 101.
    auto a = Suspend(state, WaitKind::EndOfFrame);
    // Waiting from inside the end-of-frame pass means the end of the next frame.
    if (state && !(state->scheduler && state->scheduler->InEndOfFramePass())) state->resumeFrame = Time::frameCount();
    return a;
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(FixedStep) {
    auto a = Suspend(state, WaitKind::Fixed);
    if (state) state->resumeFrame = 0;  // the very next step, even in this frame
    return a;
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Until w) {
    if (!w.predicate || w.predicate()) {
        // Already true: still yields, resuming on the next frame like any other wait.
        auto a = Suspend(state, WaitKind::Frame);
        return a;
    }
    auto a = Suspend(state, WaitKind::Until);
    if (state) state->predicate = std::move(w.predicate);
    return a;
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
    if (!op) return Suspend(state, WaitKind::Frame);
    auto a = Suspend(state, WaitKind::Async);
    if (state) state->op = std::move(op);
    return a;
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(const RoutineHandle& other) {
    auto target = other.m_State.lock();
    // A routine that has already ended would never wake this one, so the wait becomes one frame.
    if (!target || target->done || target->stopped) return Suspend(state, WaitKind::Frame);
    auto a = Suspend(state, WaitKind::Other);
    if (state) {
        state->awaited = target;
        target->waiters.push_back(state->self);
    }
    return a;
}

// Returning false resumes the calling coroutine at once, true leaves it suspended. With no
// scheduler the child is destroyed unrun, because this awaiter owns its handle.
bool Routine::promise_type::NestedAwaiter::await_suspend(std::coroutine_handle<>) {
    if (!parent || !parent->scheduler) {
        child.destroy();
        return false;
    }
    // Must be set before the launch, as Finish looks for it. If the child ends at once, Finish
    // tries to resume the parent, which does nothing while the parent is running; the false
    // returned below continues it instead.
    parent->wait = WaitKind::Nested;
    auto childState = parent->scheduler->LaunchNested(parent->owner, parent->name, child, parent);
    if (!childState || childState->done || childState->stopped) {
        parent->wait = WaitKind::None;
        return false;  // the child ended before its first wait: carry straight on
    }
    parent->nestedChild = childState;
    return true;
}

// --- RoutineHandle -------------------------------------------------------------------

bool RoutineHandle::Running() const {
    auto s = m_State.lock();
    return s && !s->done && !s->stopped;
}

// Ids are handed out from 1, so 0 means that the state is gone.
uint64_t RoutineHandle::Id() const {
    auto s = m_State.lock();
    return s ? s->id : 0;
}

// --- RoutineScheduler ----------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    // Stopping by itself destroys no frame; Collect does.
    StopEverything();
    Collect();
}

RoutineScheduler* RoutineScheduler::Current() { return g_CurrentScheduler; }

// The body runs before the handle is returned, so a routine without a wait gives a handle that
// already tests false.
RoutineHandle RoutineScheduler::Start(Behaviour* owner, std::string name, Routine routine) {
    if (!routine.Valid()) return {};
    auto s = LaunchNested(owner, std::move(name), routine.Release(), nullptr);
    return RoutineHandle(s);
}

std::shared_ptr<RoutineState> RoutineScheduler::LaunchNested(Behaviour* owner, std::string name, Routine::Handle h,
                                                             RoutineState* nestedParent) {
    auto s = std::make_shared<RoutineState>();
    s->id = m_NextId++;
    s->name = std::move(name);
    s->handle = h;
    s->owner = owner;
    s->ownerLife = owner ? owner->Life() : nullptr;
    s->scheduler = this;
    s->nestedParent = nestedParent;
    s->self = s;
    // Must be in place before Resume: the body's first co_await reads it.
    h.promise().state = s.get();
    m_Routines.push_back(s);
    Resume(*s);
    return s;
}

void RoutineScheduler::Resume(RoutineState& s) {
    if (s.done || s.stopped || s.running) return;
    // The old wait is cleared before the body runs, because the body writes its next wait into the
    // same fields.
    s.wait = WaitKind::None;
    s.predicate = nullptr;
    s.op.reset();
    s.running = true;
    RoutineScheduler* previous = g_CurrentScheduler;
    g_CurrentScheduler = this;
    // Counts the resumes on the stack. While it is above 0, Collect destroys nothing.
    ++m_Depth;
    s.handle.resume();
    --m_Depth;
    g_CurrentScheduler = previous;
    s.running = false;
    // A routine stopped during its own run carries on to its next suspension and ends here;
    // StopState has already woken its waiters.
    if (s.stopped) return;
    if (s.handle.done()) Finish(s);
}

void RoutineScheduler::Finish(RoutineState& s) {
    s.done = true;
    // Moved out first, since a resumed waiter may change the list; each entry is used once.
    auto waiters = std::move(s.waiters);
    if (RoutineState* parent = s.nestedParent) {
        s.nestedParent = nullptr;
        if (parent->wait == WaitKind::Nested) {
            parent->nestedChild.reset();
            Resume(*parent);
        }
    }
    // A routine waiting for another resumes in the frame the other ends.
    for (auto& w : waiters)
        if (auto ws = w.lock())
            if (ws->wait == WaitKind::Other && !ws->stopped) Resume(*ws);
}

// Goes down the nested chain and wakes waiters just as a normal end does, but does not resume the
// nested parent. Callers therefore have to stop the parent too.
void RoutineScheduler::StopState(RoutineState& s) {
    if (s.stopped || s.done) return;
    s.stopped = true;
    if (s.nestedChild) StopState(*s.nestedChild);
    auto waiters = std::move(s.waiters);
    for (auto& w : waiters)
        if (auto ws = w.lock())
            if (ws->wait == WaitKind::Other && !ws->stopped) Resume(*ws);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto s = handle.m_State.lock();
    if (!s) return;
    // Stopping a nested routine stops the whole chain it belongs to.
    RoutineState* top = s.get();
    while (top->nestedParent) top = top->nestedParent;
    StopState(*top);
}

void RoutineScheduler::StopNamed(const Behaviour* owner, const std::string& name) {
    for (size_t i = 0; i < m_Routines.size(); ++i) {
        // Loops by index and holds a copy of the pointer: a waiter woken by StopState may start a
        // routine and make the vector reallocate.
        auto s = m_Routines[i];
        // Nested routines carry their parent's name, so they are skipped here and stopped through
        // the parent.
        if (s->owner == owner && s->name == name && !s->nestedParent) StopState(*s);
    }
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    for (size_t i = 0; i < m_Routines.size(); ++i) {
        auto s = m_Routines[i];
        // The size is read again on each turn, so a routine that a woken waiter starts on this
        // owner is stopped as well.
        if (s->owner == owner) StopState(*s);
    }
}

void RoutineScheduler::StopAllOnObjects(const std::function<bool(const Behaviour*)>& match) {
    for (size_t i = 0; i < m_Routines.size(); ++i) {
        auto s = m_Routines[i];
        if (!s->stopped && !s->done && match(s->owner)) StopState(*s);
    }
}

void RoutineScheduler::StopEverything() {
    for (size_t i = 0; i < m_Routines.size(); ++i) {
        auto s = m_Routines[i];
        StopState(*s);
    }
}

bool RoutineScheduler::Ready(const RoutineState& s, RoutinePhase phase) const {
    const auto& t = Time::Current();
    switch (s.wait) {
        case WaitKind::Frame: return phase == RoutinePhase::Frame && t.frameCount >= s.resumeFrame;
        // For a target of 2.5, a clock at 2.4999995 already passes: adding 0.000001 gives
        // 2.5000005.
        case WaitKind::Scaled:
            // A small tolerance keeps summed frame times from missing a wait by a rounding error.
            return phase == RoutinePhase::Frame && t.frameCount >= s.resumeFrame && t.time + 1e-6 >= s.target;
        case WaitKind::Real:
            return phase == RoutinePhase::Frame && t.frameCount >= s.resumeFrame && t.realtime + 1e-6 >= s.target;
        case WaitKind::EndOfFrame: return phase == RoutinePhase::EndOfFrame && t.frameCount >= s.resumeFrame;
        case WaitKind::Fixed: return phase == RoutinePhase::FixedStep;
        case WaitKind::Until: return phase == RoutinePhase::Frame && (!s.predicate || s.predicate());
        case WaitKind::Async: return phase == RoutinePhase::Frame && (!s.op || s.op->IsDone());
        default: return false;
    }
}

void RoutineScheduler::Run(RoutinePhase phase) {
    m_InEndOfFrame = phase == RoutinePhase::EndOfFrame;
    size_t n = m_Routines.size();  // routines started during this pass wait for the next one
    for (size_t i = 0; i < n && i < m_Routines.size(); ++i) {
        auto s = m_Routines[i];
        if (s->done || s->stopped || s->running) continue;
        // Asks the life token and does not touch the owner pointer. A routine started without an
        // owner has no token and runs until it ends or is stopped.
        if (s->ownerLife && !s->ownerLife->alive) {
            StopState(*s);
            continue;
        }
        if (Ready(*s, phase)) Resume(*s);
    }
    m_InEndOfFrame = false;
    // When Run is called from inside a routine, that routine's frame is still executing, so the
    // cleanup is left to a later pass.
    if (m_Depth == 0) Collect();
}

void RoutineScheduler::Collect() {
    if (m_Depth != 0) return;
    std::vector<std::shared_ptr<RoutineState>> finished;
    std::erase_if(m_Routines, [&](const std::shared_ptr<RoutineState>& s) {
        if ((s->done || s->stopped) && !s->running) {
            finished.push_back(s);
            return true;
        }
        return false;
    });
    // Destroying a frame runs its locals' destructors, which may start or stop routines:
    // do it after the list is consistent again.
    for (auto& s : finished) {
        // The finished list keeps the state alive while the frame's destructors run, and the
        // handle is cleared first so that the frame cannot be destroyed twice.
        if (s->handle) {
            auto h = s->handle;
            s->handle = nullptr;
            h.destroy();
        }
    }
}

// Nested routines count too: a parent waiting for one child makes 2.
size_t RoutineScheduler::ActiveCount() const {
    size_t n = 0;
    for (auto& s : m_Routines)
        if (!s->done && !s->stopped) ++n;
    return n;
}

}  // namespace lh
