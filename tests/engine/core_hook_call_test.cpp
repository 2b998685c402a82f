// Calls into behaviours: whatever a hook throws, a std::exception or anything else, is
// caught and logged with the hook, the component and its object, and the frame goes on.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/HookCall.h"
#include "core/Time.h"
#include "gui/UIPanel.h"
#include "gui/UISprite.h"
#include "input/Gestures.h"
#include "input/Input.h"
#include "io/Device.h"
#include "physics/Rigidbody2D.h"
#include "support/Fixture.h"

namespace lh::test {
namespace {

// Checks that the engine survives hooks that throw, and that its log names the hook, component and
// object involved. The fixture puts a throwing component and a counting one into the world, in
// that order. A case provokes one exception through input or a flag, compares the log with the
// count read beforehand, and looks at whether the second component was still called. The remaining
// tests cover related helpers: sending a call to an object's behaviours, describing a component,
// and refusing unusable values.
struct NotAStdException {};

class Thrower : public Behaviour {
public:
    // Picks what Throw raises: true gives a std::runtime_error whose text the log can quote, false
    // a type with no what(), which the log can only call not a std::exception.
    bool standard = false;
    void OnFingerDown(const FingerEvent&) override { Throw(); }
    void Update() override {
        if (throwInUpdate) Throw();
    }
    void OnDestroy() override {
        if (throwInDestroy) Throw();
    }
    // OnFingerDown throws at every call, but these two hooks throw only on request; otherwise
    // ordinary frames would add exceptions and upset the exact counts compared below.
    bool throwInUpdate = false, throwInDestroy = false;

private:
    void Throw() {
        if (standard) throw std::runtime_error("flat tyre");
        throw NotAStdException{};
    }
};

// Created after the thrower, so it hears the same finger only if the frame went on.
class Witness : public Behaviour {
public:
    int fingers = 0, updates = 0;
    void OnFingerDown(const FingerEvent&) override { ++fingers; }
    void Update() override { ++updates; }
};

class HookCallTest : public EngineFixture {
public:
    using EngineFixture::RunFrames;

protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Device::SetScreenSize(800, 600);
        world().CreateObject("FingerGestures")->AddComponent<Gestures>();
        thrower = world().CreateObject("Thrower")->AddComponent<Thrower>();
        witness = world().CreateObject("Witness")->AddComponent<Witness>();
    }
    void TearDown() override {
        Device::Reset();
        EngineFixture::TearDown();
    }

public:
    // Public, like RunFrames, because the case lambdas reach them through a plain HookCallTest&,
    // which protected access would not allow from a derived test class. The pointers dangle once
    // their objects are destroyed.
    Thrower* thrower = nullptr;
    Witness* witness = nullptr;
};

TEST_F(HookCallTest, AnyExceptionFromAHookIsLoggedOnceWithItsSourceAndTheFrameGoesOn) {
    struct Case {
        const char* hook;
        std::function<void(HookCallTest&)> provoke;
        int Witness::*heard;  // what the witness, called after the thrower, counts
    };
    const Case cases[] = {
        {"OnFingerDown",
         [](HookCallTest& t) {
             // The touch goes down before the frame that delivers it; the release comes afterwards
             // and waits for the extra frame at the end of the loop, so the next round can press
             // finger 0 afresh.
             Input::TouchDown(0, {100, 10});
             t.RunFrames(1);
             Input::TouchUp(0, {100, 10});
         },
         &Witness::fingers},
        {"Update",
         [](HookCallTest& t) {
             t.thrower->throwInUpdate = true;
             t.RunFrames(1);
             t.thrower->throwInUpdate = false;
         },
         &Witness::updates},
    };
    for (const Case& c : cases) {
        for (bool standard : {false, true}) {
            SCOPED_TRACE(std::string(c.hook) + (standard ? " std::exception" : " other exception"));
            thrower->standard = standard;
            const int before = CountLogged(LogKind::Exception);
            const int heard = witness->*c.heard;
            c.provoke(*this);
            EXPECT_EQ(CountLogged(LogKind::Exception), before + 1);
            // For Update with standard true this reads: Update of component on "Thrower" threw:
            // flat tyre. The four rounds build four different texts, so an entry left by an
            // earlier round cannot satisfy the check.
            std::string expected = std::string(c.hook) + " of component on \"Thrower\" threw" +
                (standard ? ": flat tyre" : " an exception that is not a std::exception");
            EXPECT_TRUE(LoggedContaining(expected)) << expected;
            EXPECT_EQ(witness->*c.heard, heard + 1);
            RunFrames(1);  // the finger's release, and the next frame runs as usual
        }
    }
}

TEST_F(HookCallTest, ThrowingOnDestroyStillDestroysTheObject) {
    thrower->throwInDestroy = true;
    Ref<SceneObject> object(thrower->gameObject());
    DestroyImmediate(thrower->gameObject());
    EXPECT_FALSE(object);
    EXPECT_TRUE(
        LoggedContaining("OnDestroy of component on \"Thrower\" threw an exception that is not a std::exception"));
}

TEST_F(HookCallTest, SendToBehavioursSkipsOnesDestroyedByAnEarlierCall) {
    SceneObject* o = world().CreateObject("Many");
    auto* first = o->AddComponent<Witness>();
    auto* second = o->AddComponent<Witness>();
    int calls = 0;
    SendToBehaviours(o, "probe", [&](Behaviour* b) {
        ++calls;
        // Destroys the second witness while the first is being visited; a walk that still reached
        // it would make calls 2.
        if (b == first) DestroyImmediate(second);
    });
    EXPECT_EQ(calls, 1);
}

TEST_F(HookCallTest, DescribeNamesTheTypeAndThePath) {
    SceneObject* parent = world().CreateObject("Truck");
    SceneObject* child = world().CreateObject("Wheel");
    child->transform()->SetParent(parent->transform());
    EXPECT_EQ(Describe(child->transform()), "Transform on \"Truck/Wheel\"");
    EXPECT_EQ(Describe(child->AddComponent<Witness>()), "component on \"Truck/Wheel\"");
    EXPECT_EQ(Describe(nullptr), "component");
    RefuseValue(child->transform(), "refusing a non-finite position");
    EXPECT_EQ(Logged(LogKind::Error).back(), "Transform on \"Truck/Wheel\": refusing a non-finite position");
}

// A setter refusing a value it cannot use says so once, as an error, in every module, and
// keeps the old value.
TEST_F(HookCallTest, EveryRefusedValueIsOneErrorNamingTheComponent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SceneObject* o = world().CreateObject("Knob");
    struct Case {
        const char* name;
        std::function<void()> refuse;
        const char* says;
    };
    // Order matters: the size case reuses the UISprite that the alpha case added. The time scale
    // belongs to no component, so its expected text names no object.
    const Case cases[] = {
        {"transform",
         [&] {
             o->transform()->SetLocalPosition({nan, 0, 0});
         },
         "Transform on \"Knob\""},
        {"widget alpha", [&] { o->AddComponent<UISprite>()->SetAlpha(nan); },
         "on \"Knob\": refusing a non-finite alpha"},
        {"widget size", [&] { o->GetComponent<UISprite>()->SetSize(-1, 2); }, "on \"Knob\": refusing a negative"},
        {"panel clip",
         [&] {
             o->AddComponent<UIPanel>()->SetClipRegion({0, 0}, {-1, 1});
         },
         "UIPanel on \"Knob\""},
        {"body mass", [&] { o->AddComponent<Rigidbody2D>()->SetMass(-1); }, "Rigidbody2D on \"Knob\""},
        {"time scale", [&] { Time::SetTimeScale(nan); }, "refusing a negative or non-finite time scale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read again for each case. Adding a component inside refuse must log nothing either: one
        // extra error or a single warning fails the case.
        const int errors = CountLogged(LogKind::Error), warnings = CountLogged(LogKind::Warning);
        c.refuse();
        EXPECT_EQ(CountLogged(LogKind::Error), errors + 1);
        EXPECT_EQ(CountLogged(LogKind::Warning), warnings);
        EXPECT_TRUE(LoggedContaining(c.says)) << c.says;
    }
    EXPECT_EQ(o->transform()->localPosition().x, 0);
    EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace
}  // namespace lh::test
