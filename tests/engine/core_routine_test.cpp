// Routine waits, ordering and ownership.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Time.h"
#include "core/World.h"
#include "scene/SceneManager.h"
#include "support/Fixture.h"

namespace lh::test {
namespace {

// Component whose routines each exercise one kind of wait and leave a mark when they get past it,
// so a test can read back what resumed, in which order and on which frame.
class Host : public Behaviour {
public:
    std::vector<std::string> log;
    std::vector<int64_t> frames;
    // Appends to both vectors together, so log[i] and frames[i] always describe the same mark. A
    // test that clears only log breaks that pairing and must not read frames afterwards.
    void Mark(const std::string& what) {
        log.push_back(what);
        frames.push_back(Time::frameCount());
    }
    // The mark before the wait shows that the body has started; the one after it shows when the
    // wait ended.
    Routine WaitSeconds(float s) {
        Mark("begin");
        co_await Seconds(s);
        Mark("end");
    }
    Routine WaitReal(float s) {
        co_await RealSeconds(s);
        Mark("real");
    }
    // Awaits another routine instead of a timer, so "outer-after" can come only once Inner has run
    // to its end.
    Routine Chain() {
        Mark("outer");
        co_await Inner();
        Mark("outer-after");
    }
    Routine Inner() {
        co_await NextFrame();
        Mark("inner");
    }
    // Never returns, so it runs until something stops it. The tag is taken by value because the
    // coroutine keeps its own copy across waits; a reference could outlive the caller's temporary
    // string.
    Routine Named(std::string tag) {
        for (;;) {
            co_await NextFrame();
            Mark(tag);
        }
    }
    Routine WaitFixed() {
        co_await FixedStep();
        Mark("fixed");
    }
    Routine WaitEnd() {
        co_await EndOfFrame();
        Mark("eof");
    }
    bool flag = false;
    // The predicate captures this, not the value of flag, so a change made by the test between
    // frames is seen the next time it is asked.
    Routine WaitUntilFlag() {
        co_await Until([this] { return flag; });
        Mark("until");
    }
};

class RoutineTest : public EngineFixture {
protected:
    Host* MakeHost(const std::string& name = "Host") { return world().CreateObject(name)->AddComponent<Host>(); }
};

TEST_F(RoutineTest, BodyRunsAtOnceUpToTheFirstWait) {
    Host* h = MakeHost();
    // No frame is run here, so "begin" can only have been logged inside StartRoutine itself.
    h->StartRoutine(h->WaitSeconds(1));
    EXPECT_EQ(h->log, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineTest, WaitsResumeOnTheRightFrame) {
    struct Case {
        float seconds;
        int64_t expectedFrame;
    };
    // 1/60 s frames: a wait of 0 still resumes on the next frame.
    for (Case c : {Case{0, 1}, Case{0.05f, 3}, Case{0.1f, 6}}) {
        // Restarts the frame count along with the world, so every case measures its expected frame
        // from 0.
        World::Reset();
        Host* h = MakeHost();
        h->StartRoutine(h->WaitSeconds(c.seconds));  // started before frame 1
        RunFrames(10);
        ASSERT_EQ(h->log.size(), 2u) << c.seconds;
        // Index 0 is "begin" and index 1 is "end". At 1/60 s a frame, 0.05 s is 3 frames and 0.1 s
        // is 6.
        EXPECT_EQ(h->frames[1], c.expectedFrame) << "Seconds(" << c.seconds << ")";
    }
}

TEST_F(RoutineTest, TimeScaleZeroStopsScaledWaitsButNotRealOnes) {
    Host* h = MakeHost();
    h->StartRoutine(h->WaitSeconds(0.1f));
    h->StartRoutine(h->WaitReal(0.1f));
    // Set after both routines have started, so the scaled wait is already pending when time
    // freezes.
    Time::SetTimeScale(0);
    RunSeconds(0.5);
    EXPECT_EQ(h->log, (std::vector<std::string>{"begin", "real"}));
    Time::SetTimeScale(1);
    // The scaled wait still has its 0.1 s to go, as none of it passed while frozen; 0.2 s covers
    // it with room to spare.
    RunSeconds(0.2);
    EXPECT_EQ(h->log.back(), "end");
}

TEST_F(RoutineTest, TimeScaleZeroStopsFixedSteps) {
    class Counter : public Behaviour {
    public:
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* c = world().CreateObject("C")->AddComponent<Counter>();
    Host* h = MakeHost();
    RunSeconds(0.2);
    int before = c->steps;
    // Steps are 0.02 s apart, so 0.2 s gives 10; the tolerance of 1 allows for rounding where
    // frames and steps meet.
    EXPECT_NEAR(before, 10, 1);
    Time::SetTimeScale(0);
    h->StartRoutine(h->WaitFixed());
    RunSeconds(0.5);
    EXPECT_EQ(c->steps, before);
    EXPECT_TRUE(h->log.empty()) << "a routine waiting for a fixed step waits while time is frozen";
    Time::SetTimeScale(1);
    // Room for about five fixed steps, yet the routine waits for one and then ends, so a single
    // mark is expected.
    RunSeconds(0.1);
    EXPECT_EQ(h->log, (std::vector<std::string>{"fixed"}));
}

TEST_F(RoutineTest, NestedRoutineResumesItsParentInTheFrameItEnds) {
    Host* h = MakeHost();
    h->StartRoutine(h->Chain());
    RunFrames(3);
    ASSERT_EQ(h->log, (std::vector<std::string>{"outer", "inner", "outer-after"}));
    // Entries 1 and 2 are "inner" and "outer-after": equal frames mean the parent does not lose a
    // frame when its child ends.
    EXPECT_EQ(h->frames[1], h->frames[2]);
}

TEST_F(RoutineTest, RoutinesResumeInTheOrderStarted) {
    Host* h = MakeHost();
    h->StartRoutine(h->Named("a"));
    h->StartRoutine(h->Named("b"));
    RunFrames(2);
    EXPECT_EQ(h->log, (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST_F(RoutineTest, EndOfFrameAndUntilWaits) {
    Host* h = MakeHost();
    h->StartRoutine(h->WaitEnd());
    h->StartRoutine(h->WaitUntilFlag());
    // Both routines are pending in this frame, but flag is still false, so only the end-of-frame
    // wait gets through.
    RunFrames(1);
    EXPECT_EQ(h->log, (std::vector<std::string>{"eof"}));
    EXPECT_EQ(h->frames[0], 1) << "end of frame resumes in the same frame it was asked for";
    h->flag = true;
    RunFrames(1);
    EXPECT_EQ(h->log.back(), "until");
}

TEST_F(RoutineTest, StopByHandleByNameAndAll) {
    Host* h = MakeHost();
    RoutineHandle a = h->StartRoutine(h->Named("a"));
    // The string is the key that StopRoutine takes below; it need not match the name of the
    // coroutine function.
    h->StartRoutine("IE_B", h->Named("b"));
    h->StartRoutine(h->Named("c"));
    RunFrames(1);
    h->StopRoutine(a);
    EXPECT_FALSE(a.Running());
    h->StopRoutine("IE_B");
    // Drops the marks of the first frame, when all three routines ran, so what follows shows only
    // the survivors.
    h->log.clear();
    RunFrames(1);
    EXPECT_EQ(h->log, (std::vector<std::string>{"c"}));
    h->StopAllRoutines();
    h->log.clear();
    RunFrames(2);
    EXPECT_TRUE(h->log.empty());
}

TEST_F(RoutineTest, RoutinesStopWithTheirObjectButNotWhenDisabled) {
    struct Case {
        const char* what;
        int expectedTicks;
    };
    // Expected ticks are out of the 3 frames run below: a disabled component keeps ticking once a
    // frame, while the other two cases stop before the first tick.
    for (Case c : {Case{"disable", 3}, Case{"deactivate", 0}, Case{"destroy", 0}}) {
        World::Reset();
        Host* h = MakeHost();
        h->StartRoutine(h->Named("t"));
        std::string what = c.what;
        if (what == "disable") h->SetEnabled(false);
        if (what == "deactivate") h->gameObject()->SetActive(false);
        if (what == "destroy") world().Destroy(h->gameObject());
        // The reference tells after the frames whether the component still exists. In the destroy
        // case h must not be read any more, and a dead reference counts as 0 ticks.
        Ref<Host> ref(h);
        RunFrames(3);
        int ticks = ref ? static_cast<int>(ref->log.size()) : 0;
        EXPECT_EQ(ticks, c.expectedTicks) << what;
        if (what == "deactivate") {
            h->gameObject()->SetActive(true);
            RunFrames(2);
            EXPECT_TRUE(h->log.empty()) << "a stopped routine does not come back on reactivation";
        }
    }
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    Host* h = MakeHost();
    h->gameObject()->SetActive(false);
    RoutineHandle r = h->StartRoutine(h->Named("x"));
    // The refused start still returns a handle, which callers can ask; it just reports that
    // nothing is running.
    EXPECT_FALSE(r.Running());
    EXPECT_TRUE(LoggedContaining("not active"));
}

TEST_F(RoutineTest, RoutineOnPersistentObjectSurvivesASceneLoad) {
    WriteContent("scenes/next.scene.json", R"({"objects": [{"name": "Thing"}]})");
    Host* keeper = MakeHost("Keeper");
    world().MarkPersistent(keeper->gameObject());
    Host* local = MakeHost("Local");
    keeper->StartRoutine(keeper->Named("k"));
    local->StartRoutine(local->Named("l"));
    Ref<Host> localRef(local);
    ASSERT_TRUE(SceneManager::LoadScene("next"));
    RunFrames(1);  // the switch happens at the end of this frame
    EXPECT_FALSE(localRef);
    // Drops the tick of the frame in which the scenes switched, so the 2 marks expected below both
    // come from frames run under the new scene.
    keeper->log.clear();
    RunFrames(2);
    EXPECT_EQ(keeper->log.size(), 2u);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "next");
}

// A compiler that destroys a co_await expression's temporaries twice (GCC 12 does) breaks
// every reference count held by a wait: pin that the waits here leave counts as they were.
TEST_F(RoutineTest, WaitsOnTemporariesLeaveReferenceCountsIntact) {
    class Op : public AsyncOperation {
    public:
        bool done = false;
        bool IsDone() const override { return done; }
    };
    class Waiter : public Behaviour {
    public:
        // Both pointers are taken by value, so the routine shares ownership across its waits and
        // gives it up when it is torn down.
        Routine Go(std::shared_ptr<Op> op, std::shared_ptr<int> token) {
            // The lambda holds one more copy of token inside a temporary of the wait; the cast on
            // the next line likewise makes a temporary pointer to op.
            co_await Until([token] { return *token > 0; });
            co_await std::static_pointer_cast<AsyncOperation>(op);
            finished = true;
        }
        bool finished = false;
    };
    auto op = std::make_shared<Op>();
    auto token = std::make_shared<int>(0);
    auto* w = world().CreateObject("W")->AddComponent<Waiter>();
    w->StartRoutine(w->Go(op, token));
    RunFrames(2);
    *token = 1;
    RunFrames(2);
    op->done = true;
    RunFrames(2);
    EXPECT_TRUE(w->finished);
    // With the routine finished, the test's own pointer is the one owner left. A higher count
    // would mean a leaked copy, a lower one a copy released twice.
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(op.use_count(), 1);
}

TEST_F(RoutineTest, ThrowingRoutineIsLoggedAndEnds) {
    class Bad : public Behaviour {
    public:
        Routine Go() {
            // Waiting first makes the exception surface while a frame resumes the routine, not
            // inside the StartRoutine call.
            co_await NextFrame();
            throw std::runtime_error("routine failed");
        }
    };
    auto* b = world().CreateObject("B")->AddComponent<Bad>();
    RoutineHandle r = b->StartRoutine(b->Go());
    RunFrames(2);
    EXPECT_FALSE(r.Running());
    EXPECT_TRUE(LoggedContaining("routine failed"));
}

}  // namespace
}  // namespace lh::test
