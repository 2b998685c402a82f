// The car factory: the rack and its slots, the cars driving to the carrier and back, the
// loading point, the exit, and the carrier's set-up in the factory and in the level.
//
// The fixture is a small factory on a flat road: the rack at the left with five slots one
// layer apart, the carrier on the right with its bed level with the road, the exit button
// under its own overlay camera. The cars drive on real physics.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Time.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/carfactory/Car.h"
#include "game/carfactory/CarFactory_InitTruck.h"
#include "game/carfactory/CarLoadUp.h"
#include "game/carfactory/CarOnClickEvent.h"
#include "game/carfactory/Car_ConveyorMove.h"
#include "game/goods/LoadFoodFinish.h"
#include "gui/UICamera.h"
#include "gui/UIEventListener.h"
#include "input/Input.h"
#include "physics/Collider2D.h"
#include "physics/Rigidbody2D.h"
#include "render/SpriteRenderer.h"
#include "support/DrivingHelpers.h"

namespace lh::test::carfactory {
namespace {

using namespace lh::game;
using State = CarLoadUp::LoadUpState;
using Slot = CarOnClickEvent::CarPositionState;
using driving::CS;
using driving::PS;

// A small car: body on two sprung wheels, the tyre colliders under the wheel bodies.
std::string CarTemplate(const std::string& name) {
    std::string r = name + "/";
    return R"({"name": ")" + name + R"(", "components": [{"type": "Car", "_CarBody": ")" + r + R"(Body",
        "_Wheels": [")" +
        r + R"(WheelL", ")" + r + R"(WheelR"], "_Speed": 80}],
      "children": [
        {"name": "Body", "position": [0, 0.45], "components": [
            {"type": "Rigidbody2D", "mass": 1},
            {"type": "BoxCollider2D", "size": [1.2, 0.35], "density": 1},
            {"type": "WheelJoint2D", "connectedBody": ")" +
        r + R"(WheelL", "anchor": [-0.4, -0.25], "suspensionFrequency": 8},
            {"type": "WheelJoint2D", "connectedBody": ")" +
        r + R"(WheelR", "anchor": [0.4, -0.25], "suspensionFrequency": 8}]},
        {"name": "WheelL", "position": [-0.4, 0.2], "components": [{"type": "Rigidbody2D", "mass": 0.3, "angularDrag": 2}],
         "children": [{"name": "轮胎_Left", "components": [{"type": "CircleCollider2D", "radius": 0.2, "friction": 1}]}]},
        {"name": "WheelR", "position": [0.4, 0.2], "components": [{"type": "Rigidbody2D", "mass": 0.3, "angularDrag": 2}],
         "children": [{"name": "轮胎_Right", "components": [{"type": "CircleCollider2D", "radius": 0.2, "friction": 1}]}]}]})";
}

// The driving test truck as a carrier: the loading point with its triggers and lever is
// added to the bed of a template instance.
const char* kCarrier = R"({"template": "Prefabs/TruckA", "name": "CarrierA",
    "components": [{"type": "Truck", "_ControllerState": "SystemController"}], "overrides": {"Body/Trailer": {"children": [
    {"name": "CarLoadUpPoint", "position": [-0.75, 0], "components": [{"type": "CarLoadUp",
        "_Trigger": "CarrierA/Body/Trailer/CarLoadUpPoint/Arrive", "_OnClickTrigger": "CarrierA/Body/Trailer/CarLoadUpPoint/Tap",
        "_ControllerRod": "CarrierA/Body/Trailer/CarLoadUpPoint/Lever"}],
     "children": [
        {"name": "Arrive", "position": [0.75, 0.2], "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [0.2, 0.4]}]},
        {"name": "Tap", "position": [0, 0.5], "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [1.6, 1]}]},
        {"name": "Lever", "position": [-1, 0.3]}]}]}}})";

// A level car: the collider on its first child starts off.
std::string LevelCarTemplate(const std::string& name) {
    return R"({"name": ")" + name + R"(", "children": [{"name": "Shape", "components": [
        {"type": "BoxCollider2D", "enabled": false, "size": [6, 2]}, {"type": "SpriteRenderer"}]}]})";
}

class CarFactoryTest : public driving::DrivingTest {
protected:
    void SetUp() override {
        DrivingTest::SetUp();
        for (const char* clip :
             {"conveyor_1", "conveyor_2", "car_alarm_1", "car_alarm_2", "car_move", "switch_plastic", "play_press"})
            WriteClip(clip, 0.2);
        for (int i = 1; i <= 5; ++i) {
            std::string n = "Car_0" + std::to_string(i);
            WriteContent("Resources/Prefabs/" + n + ".template.json", CarTemplate(n));
            WriteContent("Resources/Prefabs/Level" + n + ".template.json", LevelCarTemplate("Level" + n));
        }
        WriteContent("Resources/Prefabs/CarrierA.template.json", kCarrier);
    }

    // The factory. The road's top is y = 0; the rack's slot i stands at local y 3.6 i, so
    // the aligned slot is level with the road; the carrier's bed begins at x = 4.15.
    void LoadFactory(const std::string& layer = "Three") {
        std::string slots, displays, prefabs, stops, colliders;
        for (int i = 0; i < 5; ++i) {
            std::string n = "Car0" + std::to_string(i + 1) + "_Collider";
            std::string p = "Conveyor_Total/Rack/" + n;
            slots += std::string(i ? "," : "") + R"({"name": ")" + n + R"(", "position": [0, )" +
                std::to_string(3.6 * i) +
                R"(], "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [2, 1], "offset": [0, 0.5]},
                        {"type": "CarOnClickEvent", "_Car": ")" +
                p + R"(/Display", "_CarPrefab": {"template": "Prefabs/Car_0)" + std::to_string(i + 1) +
                R"("}, "_StopTrigger": ")" + p + R"(/Stop", "_LoadFoodFinish": "Overlay/ShowButton"}],
                      "children": [{"name": "Display", "position": [0.5, 0]},
                                   {"name": "Stop", "position": [-0.5, 0.2], "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [0.3, 0.4]}]}]})";
            displays += std::string(i ? "," : "") + "\"" + p + "/Display\"";
            stops += std::string(i ? "," : "") + "\"" + p + "/Stop\"";
            colliders += std::string(i ? "," : "") + "\"" + p + "\"";
            prefabs += std::string(i ? "," : "") + R"({"template": "Prefabs/Car_0)" + std::to_string(i + 1) + "\"}";
        }
        std::string scene = R"({"objects": [
            {"name": "Conveyor_Total", "components": [{"type": "Car_ConveyorMove", "_CarLayer": ")" +
            layer + R"(",
                "_FloorCollider": ["Road"], "_CarColliders": [)" +
            colliders + R"(], "_Car": [)" + displays + R"(],
                "_CarPrefabs": [)" +
            prefabs + R"(], "_StopTrigger": [)" + stops + R"(],
                "_ConveyorCollider": "Conveyor_Total/Drag", "_Conveyor": "Conveyor_Total/Rack"}],
             "children": [{"name": "Rack", "position": [0, -7.2], "children": [)" +
            slots + R"(]},
                          {"name": "Drag", "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [3, 10]}]}]},
            {"name": "Road", "position": [1, -0.5], "components": [{"type": "BoxCollider2D", "size": [6.2, 1], "friction": 1}]},
            {"name": "TruckHolder", "position": [6, 0], "components": [{"type": "CarFactory_InitTruck", "_Modle": "Loading",
                "_Trucks": [{"template": "Prefabs/CarrierA"}]}]},
            {"name": "Tray", "position": [6, -1.5]},
            {"name": "Overlay", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 3.6}, {"type": "UICamera"}],
             "children": [{"name": "ShowButton", "position": [0, 0, 10], "components": [{"type": "LoadFoodFinish", "_Type": "CarFactory",
                 "_Button": "Overlay/ShowButton/Button", "_Tray": "Tray"}],
                 "children": [{"name": "Button", "components": [{"type": "BoxCollider2D", "size": [1, 1]}]}]}]}]})";
        WriteContent("scenes/carloading.scene.json", scene);
        ASSERT_TRUE(SceneManager::LoadSceneNow("carloading"));
        RunFrames(1);
        rack = world().Find("Conveyor_Total")->GetComponent<Car_ConveyorMove>();
        point = world().Find("CarLoadUpPoint")->GetComponent<CarLoadUp>();
        truck = world().FindWithTag("Truck")->GetComponent<Truck>();
    }
    CarOnClickEvent* SlotOf(int i) {
        return world().Find("Car0" + std::to_string(i + 1) + "_Collider")->GetComponent<CarOnClickEvent>();
    }
    float RackY() { return rack->_Conveyor->transform()->localPosition().y; }
    float LeverAngle() { return point->_ControllerRod->transform()->localRotation(); }
    bool ExitShown() { return world().Find("Button")->transform()->localScale().x > 0.99f; }
    // Sound objects of a clip still playing (each clip lasts 0.2 s).
    int Sounding(const std::string& clip) {
        int n = 0;
        world().ForEachObject([&](SceneObject* o) { n += o->name() == "Audio:" + clip; }, false);
        return n;
    }
    // Runs until the factory reaches a state (at most `seconds`); false if it never does.
    bool RunUntil(State s, double seconds = 8) {
        for (double t = 0; t < seconds; t += frameTime) {
            if (point->_State == s) return true;
            RunFrames(1);
        }
        return point->_State == s;
    }
    // Taps slot i and lets the car drive onto the carrier.
    void Load(int i) {
        RunSeconds(0.6);  // the slots open 0.5 s after an alignment
        SlotOf(i)->OnClick();
        ASSERT_TRUE(RunUntil(State::Full)) << "the car never reached the truck";
    }
    SceneObject* CarOnTruck() {
        for (auto& c : point->gameObject()->children())
            if (c->GetComponent<Car>()) return c.get();
        return nullptr;
    }
    std::string LoadedName() { return App::MgrData()->_LoadUpCarName; }

    Car_ConveyorMove* rack = nullptr;
    CarLoadUp* point = nullptr;
};

// The rack follows the finger by 0.02 units per pixel, never more than 4 units past a
// rest position; let go past one it springs back in 0.5 s, let go between them it stays.
TEST_F(CarFactoryTest, RackDragAndRelease) {
    struct Case {
        const char* what;
        float dragPixels;
        float afterDrag;
        float afterRelease;
    };
    const Case cases[] = {
        {"between the rest positions", 100, -5.2f, -5.2f},
        {"above the upper one", 500, 2.8f, 0},
        {"far above: stopped 4 past", 2000, 4, 0},
        {"below the lower one", -500, -17.2f, -14.4f},
        {"far below: stopped 4 past", -2000, -18.4f, -14.4f},
    };
    LoadFactory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rack->_Conveyor->transform()->SetLocalPosition({0, -7.2f, 0});
        for (int step = 0; step < 10; ++step) rack->OnConveyorDrag({0, c.dragPixels / 10});
        EXPECT_NEAR(RackY(), c.afterDrag, 1e-3);
        rack->OnConveyorPress(false);
        RunSeconds(0.55);
        EXPECT_NEAR(RackY(), c.afterRelease, 1e-3);
    }
}

// A drag that starts on a car scrolls the rack like one on its surface, but not while a
// car drives.
TEST_F(CarFactoryTest, DragFromACarScrollsTheRack) {
    LoadFactory();
    SlotOf(3)->OnDrag({0, 100});
    EXPECT_NEAR(RackY(), -5.2f, 1e-3);
    SlotOf(2)->OnPress(false);
    RunSeconds(0.6);
    SlotOf(2)->OnClick();  // aligns the rack back to layer Three and sends the car out
    RunSeconds(0.6);
    SlotOf(3)->OnDrag({0, 100});
    EXPECT_NEAR(RackY(), -7.2f, 1e-3);
}

// Aligning moves the rack to the layer's y in 0.5 s with the sound of its direction; the
// slots take no tap for 0.5 s after each alignment, then only the full ones do.
TEST_F(CarFactoryTest, AlignmentSoundAndSlotLock) {
    LoadFactory();
    struct Case {
        Car_ConveyorMove::SelectCarLayer layer;
        float y;
        const char* sound;
    };
    const Case cases[] = {{Car_ConveyorMove::SelectCarLayer::One, 0, "conveyor_1"},
                          {Car_ConveyorMove::SelectCarLayer::Five, -14.4f, "conveyor_2"},
                          {Car_ConveyorMove::SelectCarLayer::Five, -14.4f, nullptr}};
    SlotOf(1)->_PosState = Slot::Empty;
    for (const Case& c : cases) {
        rack->_CarLayer = c.layer;
        rack->AutomaticMatchingPosition();
        EXPECT_EQ(Sounding("conveyor_1"), c.sound && std::string(c.sound) == "conveyor_1");
        EXPECT_EQ(Sounding("conveyor_2"), c.sound && std::string(c.sound) == "conveyor_2");
        RunSeconds(0.3);
        rack->AutomaticMatchingPosition();  // a second alignment starts the lock anew
        RunSeconds(0.4);
        EXPECT_FALSE(SlotOf(0)->_Collider->enabled()) << "opened by the first alignment's timer";
        RunSeconds(0.2);
        EXPECT_NEAR(RackY(), c.y, 1e-4);
        EXPECT_TRUE(SlotOf(0)->_Collider->enabled());
        EXPECT_FALSE(SlotOf(1)->_Collider->enabled()) << "an empty slot stays shut";
    }
}

// A tap in an empty factory: the rack lines the car up, the car bounces and honks, and
// 0.45 s later its driving copy leaves the slot with the "car_move" sound.
TEST_F(CarFactoryTest, TapSendsTheCarOut) {
    LoadFactory("One");
    rack->_Conveyor->transform()->SetLocalPosition({0, 0, 0});
    RunSeconds(0.6);
    CarOnClickEvent* slot = SlotOf(2);
    slot->OnClick();
    EXPECT_EQ(point->_State, State::Loading);
    EXPECT_EQ(rack->_SelectCurrentCarName, "Car03_Collider");
    EXPECT_EQ(slot->_PosState, Slot::Empty);
    EXPECT_FALSE(slot->_Collider->enabled());
    EXPECT_EQ(Sounding("car_alarm_1") + Sounding("car_alarm_2"), 1);
    EXPECT_EQ(Sounding("conveyor_2"), 1);
    RunSeconds(0.1);
    EXPECT_NEAR(slot->_Car->transform()->localScale().x, 1.1f, 0.02f);
    RunSeconds(0.1);
    EXPECT_NEAR(slot->_Car->transform()->localScale().x, 0.8f, 0.02f);
    RunSeconds(0.15);
    EXPECT_NEAR(slot->_Car->transform()->localScale().x, 1.0f, 0.02f);
    EXPECT_EQ(slot->gameObject()->Find("Car_03(Clone)"), nullptr);
    RunSeconds(0.12);
    SceneObject* car = slot->gameObject()->Find("Car_03(Clone)");
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(slot->_Car->activeSelf());
    EXPECT_TRUE(car->GetComponent<Car>()->_IsStart);
    EXPECT_EQ(Sounding("car_move"), 1);
    EXPECT_FALSE(slot->_StopTrigger->activeSelf());
    RunSeconds(0.55);
    EXPECT_TRUE(slot->_StopTrigger->activeSelf());
    EXPECT_NEAR(RackY(), -7.2f, 1e-4);
}

// The car drives onto the bed and is fastened there: the lever clicks down, the driver is
// happy, the road closes, the car's name is recorded; 2 s later the exit button shows.
TEST_F(CarFactoryTest, ArrivalFastensAndRecordsTheCar) {
    LoadFactory();
    RunSeconds(0.35);
    EXPECT_NEAR(LeverAngle(), 90, 1e-3) << "the lever is up while the bed is empty";
    EXPECT_TRUE(rack->_ConveyorCollider->enabled());
    SlotOf(2)->OnClick();
    RunSeconds(0.5);
    EXPECT_FALSE(rack->_ConveyorCollider->enabled()) << "no drag while a car drives";
    EXPECT_TRUE(Of(world().Find("Road"))->enabled());
    ASSERT_TRUE(RunUntil(State::Full));
    EXPECT_EQ(Sounding("switch_plastic"), 1);
    SceneObject* car = CarOnTruck();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name(), "Car_03(Clone)");
    EXPECT_EQ(LoadedName(), "Car_03(Clone)");
    EXPECT_FALSE(car->GetComponent<Car>()->_IsStart);
    for (Rigidbody2D* rb : car->GetComponent<Car>()->Bodies())
        EXPECT_TRUE(rb->freezeX() && rb->freezeY() && rb->freezeRotation());
    EXPECT_NE(DriverState().find("Happy"), std::string::npos) << DriverState();
    EXPECT_FALSE(point->_Trigger->activeSelf());
    EXPECT_TRUE(point->_OnClickTrigger->activeSelf());
    RunSeconds(0.35);
    EXPECT_NEAR(LeverAngle(), 0, 1e-3);
    EXPECT_TRUE(rack->_ConveyorCollider->enabled());
    EXPECT_FALSE(Of(world().Find("Road"))->enabled());
    float x = car->transform()->position().x;
    RunSeconds(1.2);
    EXPECT_NEAR(car->transform()->position().x, x, 1e-3) << "the car stays where it was caught";
    EXPECT_EQ(point->_Index, 0);
    RunSeconds(0.6);
    EXPECT_EQ(point->_Index, 1);
    RunSeconds(0.55);
    EXPECT_TRUE(ExitShown());
}

// A tap on the loaded car sends it home: lever up, driver sad, and once its left tyre
// reaches the slot's stop trigger the display car stands there again. The name stays.
TEST_F(CarFactoryTest, TapOnTheLoadedCarSendsItHome) {
    LoadFactory();
    Load(2);
    RunSeconds(2.6);
    ASSERT_EQ(point->_Index, 1);
    UIEventListener::Get(point->_OnClickTrigger.Get())->OnClick();
    EXPECT_EQ(point->_State, State::Uninstall);
    EXPECT_EQ(point->_Index, 0);
    EXPECT_EQ(truck->_PlayerState, PS::Sad);
    EXPECT_EQ(Sounding("car_move"), 1);
    EXPECT_FALSE(point->_OnClickTrigger->activeSelf());
    RunSeconds(0.55);
    EXPECT_FALSE(ExitShown());
    EXPECT_NEAR(LeverAngle(), 90, 1e-3);
    ASSERT_TRUE(RunUntil(State::Empty));
    EXPECT_EQ(CarOnTruck(), nullptr);
    EXPECT_TRUE(SlotOf(2)->_Car->activeSelf());
    EXPECT_EQ(SlotOf(2)->_PosState, Slot::Full);
    EXPECT_TRUE(SlotOf(2)->_Collider->enabled());
    EXPECT_FALSE(SlotOf(2)->_StopTrigger->activeSelf());
    EXPECT_EQ(rack->_SelectCurrentCarName, "");
    EXPECT_EQ(LoadedName(), "Car_03(Clone)") << "sending a car back does not clear its name";
    RunFrames(1);
    EXPECT_EQ(world().Find("Car_03(Clone)"), nullptr);
}

// Another car tapped while one is loaded: the loaded one goes home, the rack lines up the
// new one and 0.45 s later it drives out (without "car_move") and is loaded in turn.
TEST_F(CarFactoryTest, SwapWhileLoaded) {
    LoadFactory();
    Load(2);
    RunSeconds(0.6);
    SlotOf(4)->OnClick();
    EXPECT_EQ(point->_State, State::Uninstall);
    EXPECT_EQ(rack->_SelectBeforeCarName, "Car03_Collider");
    EXPECT_EQ(rack->_SelectCurrentCarName, "Car05_Collider");
    EXPECT_EQ(truck->_PlayerState, PS::Sad);
    // Home: the rack moves to the new layer and the second car leaves without the sound.
    for (double t = 0; t < 8 && !SlotOf(2)->_Car->activeSelf(); t += frameTime) RunFrames(1);
    ASSERT_TRUE(SlotOf(2)->_Car->activeSelf());
    EXPECT_EQ(point->_State, State::Uninstall);
    RunSeconds(0.4);
    EXPECT_EQ(world().Find("Car_05(Clone)"), nullptr);
    RunSeconds(0.1);
    EXPECT_NE(world().Find("Car_05(Clone)"), nullptr);
    EXPECT_EQ(Sounding("car_move"), 0);
    EXPECT_EQ(rack->_SelectBeforeCarName, "");
    EXPECT_EQ(SlotOf(4)->_PosState, Slot::Empty);
    ASSERT_TRUE(RunUntil(State::Full));
    EXPECT_EQ(LoadedName(), "Car_05(Clone)");
    RunSeconds(0.35);
    EXPECT_NEAR(LeverAngle(), 0, 1e-3);
}

// Cars tapped while the first one drives out: it arrives, leaves again at once without
// lever or mood, and only the last one tapped drives out next.
TEST_F(CarFactoryTest, SwapWhileDrivingSendsTheLastTapped) {
    LoadFactory();
    RunSeconds(0.6);
    SlotOf(2)->OnClick();
    RunSeconds(0.6);
    SlotOf(0)->OnClick();
    SlotOf(4)->OnClick();
    SlotOf(1)->OnClick();
    EXPECT_EQ(rack->_SelectCurrentCarName, "Car02_Collider");
    PS mood = truck->_PlayerState;
    for (double t = 0; t < 8 && LoadedName().empty(); t += frameTime) RunFrames(1);
    EXPECT_EQ(LoadedName(), "Car_03(Clone)");
    EXPECT_EQ(point->_State, State::Uninstall) << "straight from Loading to Uninstall";
    EXPECT_EQ(truck->_PlayerState, mood);
    RunSeconds(0.35);
    EXPECT_NEAR(LeverAngle(), 90, 1e-3);
    ASSERT_TRUE(RunUntil(State::Full, 12));
    EXPECT_EQ(LoadedName(), "Car_02(Clone)");
    EXPECT_EQ(world().Find("Car_01(Clone)"), nullptr);
    EXPECT_EQ(world().Find("Car_05(Clone)"), nullptr);
    EXPECT_TRUE(SlotOf(0)->_Car->activeSelf());
    EXPECT_TRUE(SlotOf(4)->_Car->activeSelf());
}

// The exit button shows only after 2 s of Full without a break; a tap on a car within
// them starts nothing.
TEST_F(CarFactoryTest, ExitNeedsTwoUninterruptedSeconds) {
    LoadFactory();
    Load(2);
    RunSeconds(1.5);
    UIEventListener::Get(point->_OnClickTrigger.Get())->OnClick();
    RunSeconds(1.0);
    EXPECT_EQ(point->_Index, 0);
    ASSERT_TRUE(RunUntil(State::Empty));
    SlotOf(2)->OnClick();
    ASSERT_TRUE(RunUntil(State::Full));
    RunSeconds(1.9);
    EXPECT_EQ(point->_Index, 0);
    RunSeconds(0.2);
    EXPECT_EQ(point->_Index, 1);
}

// Once the exit is pressed nothing in the rack or on the bed takes a tap, so the level
// gets the car that is on the bed.
TEST_F(CarFactoryTest, ExitPressStopsTheRackAndTheLoadedCar) {
    LoadFactory();
    Load(2);
    RunSeconds(2.6);
    ASSERT_EQ(point->_Index, 1);
    Input::TouchDown(0, {640, 360});  // the button at the overlay's centre
    RunFrames(1);
    Input::TouchUp(0, {640, 360});
    RunFrames(1);
    EXPECT_FALSE(point->_OnClickTrigger->activeSelf());
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(SlotOf(i)->_Collider->enabled()) << "slot " << i;
    SlotOf(4)->OnClick();  // a tap already under way is refused as well
    EXPECT_EQ(point->_State, State::Full);
    EXPECT_EQ(LoadedName(), "Car_03(Clone)");
}

// A car that never arrives (here the road vanishes under it) is put back into its slot
// after 10 s of driving, so the factory takes taps again.
TEST_F(CarFactoryTest, LostCarComesHomeAfterTenSeconds) {
    LoadFactory();
    RunSeconds(0.6);
    SlotOf(2)->OnClick();
    RunSeconds(0.7);
    ASSERT_NE(world().Find("Car_03(Clone)"), nullptr);
    world().Find("Road")->SetActive(false);
    RunSeconds(9.5);
    EXPECT_EQ(point->_State, State::Loading);
    RunSeconds(0.6);
    EXPECT_EQ(point->_State, State::Empty);
    EXPECT_TRUE(SlotOf(2)->_Car->activeSelf());
    EXPECT_EQ(SlotOf(2)->_PosState, Slot::Full);
    RunFrames(1);
    EXPECT_EQ(world().Find("Car_03(Clone)"), nullptr);
}

class CarrierSetUpTest : public CarFactoryTest {
protected:
    CarFactory_InitTruck* SetUpCarrier(CarFactory_InitTruck::Modle mode, TrackSaveInfo parts, const std::string& car) {
        App::MgrData()->_TrackInfo = parts;
        App::MgrData()->_LoadUpCarName = car;
        App::MgrData()->_StarCount = 7;
        std::string cars;
        for (int i = 1; i <= 5; ++i)
            cars += std::string(i > 1 ? "," : "") + R"({"template": "Prefabs/LevelCar_0)" + std::to_string(i) + "\"}";
        WriteScene("level",
                   R"({"name": "Holder", "components": [{"type": "CarFactory_InitTruck", "_Modle": )" +
                       std::to_string(static_cast<int>(mode)) + R"(, "_Cars": [)" + cars +
                       R"(], "_Trucks": [{"template": "Prefabs/CarrierA"}]}]})");
        EXPECT_TRUE(SceneManager::LoadSceneNow("level"));
        return world().Find("Holder")->GetComponent<CarFactory_InitTruck>();
    }
};

// In the level the recorded car rides on the loading point at a fifth of its size, with
// its collider on; the loading behaviour is off; the truck is the player's.
TEST_F(CarrierSetUpTest, LevelShowsTheRecordedCar) {
    CarFactory_InitTruck* init =
        SetUpCarrier(CarFactory_InitTruck::Modle::Experience, {"车身1", "轮胎1", "灯1", "排气管1"}, "Car_04(Clone)");
    SceneObject* lp = init->m_CarInitTransform.Get();
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(lp->children().size(), 4u);  // arrival, tap, lever and the car
    SceneObject* car = lp->Find("LevelCar_04(Clone)");
    ASSERT_NE(car, nullptr);
    EXPECT_NEAR(car->transform()->lossyScale().x, 0.2f, 1e-5);
    EXPECT_NEAR(car->transform()->localPosition().x, 0, 1e-5);
    EXPECT_TRUE(car->children().front()->GetComponent<Collider2D>()->enabled());
    EXPECT_FALSE(lp->GetComponent<CarLoadUp>()->enabled());
    EXPECT_FALSE(lp->Find("Arrive")->activeSelf());
    Truck* t = init->m_Truck.Get();
    EXPECT_EQ(t->_ControllerState, CS::PlayerController);
    EXPECT_EQ(Truck::BodyOf(t->_TruckBody)->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_NE(t->_Smoke.Get(), nullptr);
    EXPECT_EQ(App::MgrData()->_StarCount, 7);
    RunSeconds(1.5);
    EXPECT_EQ(Sounding("switch_plastic"), 0) << "no lever click in the level";
}

// No recorded name, or one that is no car, drives an empty carrier.
TEST_F(CarrierSetUpTest, LevelWithoutACarDrivesEmpty) {
    for (const char* name : {"", "Car_06(Clone)", "Car_01"}) {
        SCOPED_TRACE(name);
        CarFactory_InitTruck* init = SetUpCarrier(CarFactory_InitTruck::Modle::Experience, {}, name);
        EXPECT_EQ(init->m_CarInitTransform->children().size(), 3u);
        EXPECT_NE(init->m_Truck.Get(), nullptr);
    }
}

// The factory's set-up clears the recorded car and the stars. Unknown parts give the
// first carrier and no light state; with no saved exhaust or wheel no sprite is asked for.
TEST_F(CarrierSetUpTest, FactoryClearsTheRecordAndSkipsEmptyParts) {
    CarFactory_InitTruck* init =
        SetUpCarrier(CarFactory_InitTruck::Modle::Loading, {"车身9", "", "灯7", ""}, "Car_02(Clone)");
    EXPECT_EQ(LoadedName(), "");
    EXPECT_EQ(App::MgrData()->_StarCount, 0);
    ASSERT_NE(init->m_Truck.Get(), nullptr);
    EXPECT_EQ(init->m_Animator->CurrentStateName(0), "Defult");
    EXPECT_FALSE(LoggedContaining("Prefabs/\"")) << "a sprite was asked for with no name";
    EXPECT_EQ(init->m_Truck->_ControllerState, CS::SystemController) << "the template's state stays";
}

}  // namespace
}  // namespace lh::test::carfactory
