/*
 * Builds the saved truck under this holder when the object awakes, in one of two ways picked by
 * _model. InitTruckInfo comes first in both, because it makes m_Truck and m_Animator, which the
 * dressing steps then use. Loading mode empties the bed lists and the star count of the game data;
 * Experience mode reads those lists back, puts the cargo on the bed and starts sound and physics.
 * Cargo is shown through a registry of callbacks keyed by behaviour type name, so this code needs
 * no knowledge of the goods classes.
 */
#include "game/driving/InitTruck.h"

#include <map>
#include <memory>
#include <utility>

#include "anim/Animator.h"
#include "app/Engine.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/driving/Truck.h"
#include "game/driving/TruckParts.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrData.h"
#include "game/frame/MgrPrefab.h"
#include "physics/Rigidbody2D.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

namespace {

using TruckParts::IndexIn;

// The map is made on the first call, so a registration that runs during static initialisation
// finds it ready whatever the order of the source files.
std::map<std::string, InitTruck::CargoKind>& CargoKinds() {
    static std::map<std::string, InitTruck::CargoKind> kinds;
    return kinds;
}

}  // namespace

// A name's position here is the index of its template in G_Truck, so the two must keep the same
// order. "车身3" gives index 2, the third template.
const std::vector<std::string>& InitTruck::BodyNames() {
    static const std::vector<std::string> names{"车身1", "车身2", "车身3", "车身4", "车身5", "车身6"};
    return names;
}

const std::vector<std::string>& InitTruck::LightNames() {
    static const std::vector<std::string> names{"灯1", "灯2", "灯3", "灯4", "灯5"};
    return names;
}

const std::vector<std::string>& InitTruck::ExhaustNames() {
    static const std::vector<std::string> names{"排气管1", "排气管2", "排气管3", "排气管4", "排气管5"};
    return names;
}

void InitTruck::RegisterCargoKind(const std::string& behaviourType, CargoKind kind) {
    CargoKinds()[behaviourType] = std::move(kind);
}

// The table is built once, on the first call. Both outputs are written only when the name is
// found; on false they keep the caller's values. "Hamburg" gives "LoadingFoodsEvent" and 19, the
// second name of the group that starts at 18.
bool InitTruck::CargoOf(const std::string& name, std::string& behaviourType, int& index) {
    static const std::map<std::string, std::pair<const char*, int>> table = [] {
        std::map<std::string, std::pair<const char*, int>> t;
        const char* food = "LoadingFoodsEvent";
        const char* toy = "LoadingToyEvent";
        const char* fruit = "LoadingFruitEvent";
        int i = 0;
        for (const char* n : {"Cake", "Chocolate", "Cookies", "Donuts", "Lollipop", "Pudding"}) t[n] = {food, i++};
        // The numbering jumps, so FruitCake is 18 and WheatBread 22. These indices go unchanged to
        // the goodsAt callback, so adding a name in the middle of a group shifts those after it.
        i = 18;
        for (const char* n : {"FruitCake", "Hamburg", "Cheese", "HotDog", "WheatBread"}) t[n] = {food, i++};
        i = 0;
        for (const char* n : {"Helmet", "RollerSkates", "SkateBoard", "TrainToy", "ControlPlane", "Bicycle"})
            t[n] = {toy, i++};
        // The later toys start at 18 as well, from PinkRollerSkates at 18 to Football at 21. The
        // same number can mean a food or a toy; only type and index together name a good.
        i = 18;
        for (const char* n : {"PinkRollerSkates", "Telescope", "PinkHelmet", "Football"}) t[n] = {toy, i++};
        i = 0;
        for (const char* n : {"Apple", "Banana", "Carrots", "Grapes", "Oranges", "Tomato"}) t[n] = {fruit, i++};
        return t;
    }();
    auto it = table.find(name);
    if (it == table.end()) return false;
    behaviourType = it->second.first;
    index = it->second.second;
    return true;
}

void InitTruck::Awake() {
    MgrData* data = App::MgrData();
    MgrAudio* audio = App::MgrAudio();
    switch (_model) {
        case Model::Experience: {
            if (audio) audio->Play("game_guilty_pleasure_loop", true, 1, 1);
            InitTruckInfo();
            // The steps below use m_Truck without a test, so nothing more is done when no truck
            // could be made.
            if (!m_Truck) return;
            InitLight();
            ChangeExhaustAndWheelSprite();
            LoadSmoke(data ? data->_TrackInfo.Track_Exhaust : "");
            // The bed slots belong to the copied truck, so the cargo can be placed only after
            // InitTruckInfo.
            ReadLoadingData();
            if (Rigidbody2D* rb = Truck::BodyOf(m_Truck->_Trailer)) rb->SetBodyType(RigidbodyType2D::Dynamic);
            if (Rigidbody2D* rb = Truck::BodyOf(m_Truck->_TruckBody)) rb->SetBodyType(RigidbodyType2D::Dynamic);
            // Replaces the SystemController state set by InitTruckInfo; from here on the truck's
            // finger handlers accept input.
            m_Truck->_ControllerState = Truck::ControllerState::PlayerController;
            m_Truck->_TruckState = Truck::TruckState::Intra;
            // TruckAudioSwith plays the sound but does not store its argument. The field is set
            // here as well because the truck's smoke reads it to choose its starting look.
            m_Truck->_TruckAudio = Truck::TruckAudio::Engine_Start;
            m_Truck->TruckAudioSwith(Truck::TruckAudio::Engine_Start);
            StartRoutine(IE_LightAudio(data ? data->_TrackInfo.Track_Light : ""));
            // What the level made of the record, for scripted runs.
            Engine::Get().report().AddEvent("truck-ready",
                                            {{"truck", G_Truck.empty() || !_Truck ? "" : _Truck->name()},
                                             {"light", m_Animator ? m_Animator->CurrentStateName() : ""},
                                             {"smoke", m_Truck->_Smoke ? static_cast<int>(m_Truck->_SmokeType) : -1}});
            break;
        }
        case Model::Loading:
            InitTruckInfo();
            if (!m_Truck) return;
            InitLight();
            ChangeExhaustAndWheelSprite();
            // Cargo left from an earlier delivery would otherwise be read back by the next driving
            // level.
            ClearTruckLoadingData();
            if (data) data->_StarCount = 0;  // a new delivery starts here
            // Any state but PlayerController makes the truck ignore fingers, so it stays put while
            // it is being loaded.
            m_Truck->_ControllerState = Truck::ControllerState::Defult;
            m_Truck->_TruckState = Truck::TruckState::Intra;
            break;
        case Model::Defult: break;
    }
}

void InitTruck::InitTruckInfo() {
    MgrData* data = App::MgrData();
    int index = IndexIn(BodyNames(), data ? data->_TrackInfo.Track_Body : "");
    // A negative index, one past the end and an empty entry all fall back to template 0. If that
    // one is missing too, the error below is logged and m_Truck stays unset.
    if (index < 0 || index >= static_cast<int>(G_Truck.size()) || !G_Truck[index]) index = 0;
    SceneObject* tmpl = G_Truck.empty() ? nullptr : G_Truck[index].Get();
    if (!tmpl) {
        Log::Error("InitTruck: \"" + gameObject()->Path() + "\" has no truck template; no truck is made");
        return;
    }
    SceneObject* copy = World::Get().Instantiate(tmpl, transform());
    // The copy is a child of this holder, so a zero local position puts it exactly where the
    // holder stands.
    copy->transform()->SetLocalPosition({0, 0, 0});
    _Truck = copy;
    m_Truck = copy->GetComponent<Truck>();
    if (!m_Truck) {
        Log::Error("InitTruck: truck template \"" + tmpl->name() + "\" has no Truck on its root");
        return;
    }
    // Keeps fingers out until Awake sets the final state for its mode.
    m_Truck->_ControllerState = Truck::ControllerState::SystemController;
    SpriteRenderer* lights = m_Truck->_Lights.Get();
    m_Animator = lights ? lights->GetComponent<Animator>() : nullptr;
}

void InitTruck::InitLight() {
    MgrData* data = App::MgrData();
    TruckParts::ShowLight(m_Animator.Get(), data ? data->_TrackInfo.Track_Light : "");
}

void InitTruck::ChangeExhaustAndWheelSprite() {
    MgrData* data = App::MgrData();
    if (data) TruckParts::FitExhaustAndWheelSprites(m_Truck.Get(), data->_TrackInfo);
}

void InitTruck::LoadSmoke(const std::string& m_exhaust) { TruckParts::FitSmoke(m_Truck.Get(), m_exhaust, "InitTruck"); }

// Only the last entry of each list is shown, so a left list of Apple then Cake puts just the Cake
// on the left slot. The lists are left unchanged.
void InitTruck::ReadLoadingData() {
    MgrData* data = App::MgrData();
    if (!data) return;
    if (!data->_TruckLoadingDataLeft.empty())
        AutomaticIdentificationLoading(data->_TruckLoadingDataLeft.back(), -1, m_LeftLast.Get());
    if (!data->_TruckLoadingDataCenter.empty())
        AutomaticIdentificationLoading(data->_TruckLoadingDataCenter.back(), 0, m_CenterLast.Get());
    if (!data->_TruckLoadingDataRight.empty())
        AutomaticIdentificationLoading(data->_TruckLoadingDataRight.back(), 1, m_RightLast.Get());
}

// Finds the slot, then the goods behaviour on it, then the good at the name's index, and switches
// that good on. An empty name or one that is not cargo ends quietly; a missing slot, behaviour,
// registration or good is logged and only that piece of cargo is left out.
void InitTruck::AutomaticIdentificationLoading(const std::string& name, int n, SceneObject* current) {
    std::string type;
    int index = 0;
    if (name.empty() || !CargoOf(name, type, index) || !m_Truck) return;
    SceneObject* slot = nullptr;
    switch (n) {
        case -1: slot = m_Truck->_LeftLoadingPoint.Get(); break;
        case 0: slot = m_Truck->_CenterLoadingPoint.Get(); break;
        case 1: slot = m_Truck->_RightLoadingPoint.Get(); break;
        default:
            // Reached only with a valid cargo name and a truck, because the test at the top comes
            // first.
            if (current) current->SetActive(true);
            return;
    }
    if (!slot) {
        Log::Warning("InitTruck: the truck has no bed slot " + std::to_string(n) + "; \"" + name + "\" is not shown");
        return;
    }
    Component* behaviour = slot->GetComponentByTypeName(type);
    auto kind = CargoKinds().find(type);
    if (!behaviour || kind == CargoKinds().end()) {
        Log::Warning("InitTruck: slot \"" + slot->Path() + "\" has no " + type + "; \"" + name + "\" is not shown");
        return;
    }
    SceneObject* good = kind->second.goodsAt ? kind->second.goodsAt(*behaviour, index) : nullptr;
    if (!good) {
        Log::Warning("InitTruck: " + type + " on \"" + slot->Path() + "\" has no good at " + std::to_string(index) +
                     "; \"" + name + "\" is not shown");
        return;
    }
    // The behaviour learns its current good before the good is switched on. This callback may be
    // left empty, unlike goodsAt, without which no good is found.
    if (kind->second.setCurrent) kind->second.setCurrent(*behaviour, good);
    good->SetActive(true);
}

void InitTruck::ClearTruckLoadingData() {
    MgrData* data = App::MgrData();
    if (!data) return;
    data->_TruckLoadingDataLeft.clear();
    data->_TruckLoadingDataCenter.clear();
    data->_TruckLoadingDataRight.clear();
}

// The name is taken by value because the routine still needs it after the wait, when the caller's
// string may be gone. The horn comes 0.2 s after the engine loop, which the truck starts 0.8 s
// after the engine start.
Routine InitTruck::IE_LightAudio(std::string name) {
    co_await Seconds(1);
    TruckParts::SoundHorn(name);
}

void InitTruck::LightDefultModel() {
    // The draw leaves out its upper end, so it gives 0 to 4 and the states run from "Light01" to
    // "Light05".
    if (m_Animator) m_Animator->Play("Light0" + std::to_string(Random::Range(0, 5) + 1), 0);
}

}  // namespace lh::game
