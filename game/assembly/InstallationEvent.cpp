/*
 * Turns a part brought to a target into a fitted part of the truck. OnTriggerEnter2D records the
 * part and arms the shared hand-shake, Update measures the distance while it is armed, and once
 * _isInstance is up Update calls InstallationTrack. That call lowers the flags, hides the part,
 * stores its name and asks MenusToolsChange for the next strip. The body target is replaced by a
 * complete body, while the other kinds take over the part's sprite and stay. Fitting the exhaust
 * also starts the routine that leaves the scene.
 */
#include "game/assembly/InstallationEvent.h"

#include "anim/Animator.h"
#include "app/Engine.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/assembly/IsDrag.h"
#include "game/assembly/MenusToolsChange.h"
#include "game/frame/App.h"
#include "game/frame/Collider2DEvent.h"
#include "game/frame/CursorShowAndHide.h"
#include "game/frame/MgrAudio.h"
#include "game/frame/MgrData.h"
#include "game/frame/MgrLevel.h"
#include "physics/BoxCollider2D.h"
#include "physics/CircleCollider2D.h"
#include "physics/PolygonCollider2D.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

namespace {

// The collider of its kind that a fitted part loses.
Collider2D* PartCollider(SceneObject* part, InstallationEvent::TrackType type) {
    // MenusDragStateEvent pairs kinds and colliders the same way in OnShowCollider and
    // OnHideCollider, with bodies and exhausts sharing the polygon, so a change here has to be
    // made there too.
    switch (type) {
        case InstallationEvent::TrackType::Wheels: return part->GetComponent<CircleCollider2D>();
        case InstallationEvent::TrackType::Lights: return part->GetComponent<BoxCollider2D>();
        default: return part->GetComponent<PolygonCollider2D>();
    }
}

int IndexIn(const std::vector<std::string>& names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// The order matters: LightsAnimation builds state and clip names from the position in this list.
const std::vector<std::string>& LightNames() {
    static const std::vector<std::string> names{"灯1", "灯2", "灯3", "灯4", "灯5"};
    return names;
}

}  // namespace

void InstallationEvent::ResetHandshake() {
    _isStartRecognition = false;
    _Dis = 0;
    _TargetPos = {0, 0, 0};
    _isInstance = false;
    IsDrag::IsDraging = false;
}

const char* InstallationEvent::AcceptedTag(TrackType type) {
    switch (type) {
        case TrackType::CarBodys: return "Track_Body";
        case TrackType::Wheels: return "Track_Wheel";
        case TrackType::Lights: return "Track_Light";
        case TrackType::Exhausts: return "Track_Exhaust";
    }
    return "";
}

const std::vector<std::string>& InstallationEvent::BodyNames() {
    // The position of a name here is also its index in _Bodys, so both lists must keep the same
    // order.
    static const std::vector<std::string> names{"车身1", "车身2", "车身3", "车身4", "车身5", "车身6"};
    return names;
}

void InstallationEvent::Awake() {
    m_Self = gameObject();
    m_Collider = gameObject()->GetComponent<CircleCollider2D>();
}

void InstallationEvent::Start() {
    if (!m_Collider) App::LogWarning("InstallationEvent: \"" + gameObject()->Path() + "\" has no circle trigger");
    if (SceneObject* conveyor = World::Get().Find("Conveyor"))
        m_MenusToolsChange = conveyor->GetComponent<MenusToolsChange>();
    if (!m_MenusToolsChange) App::LogWarning("InstallationEvent: no MenusToolsChange on an object named \"Conveyor\"");
    Ref<InstallationEvent> self(this);
    // Leaving arrives through this callback, while entering is an override; self is tested before
    // each use.
    Collider2DEvent::Get(gameObject())->Event_TriggerExit2D.Add(this, [self](SceneObject*, Collider2D* other) {
        if (self) self->OnTriggerExit(other);
    });
}

void InstallationEvent::OnTriggerExit(Collider2D* other) {
    // Only the part that armed recognition disarms it by leaving. Another collider leaving,
    // or this trigger being switched off (which ends every overlap it had), says nothing
    // about where the recorded part is.
    if (!other || !m_InstallationGO || other->gameObject() != m_InstallationGO.Get()) return;
    if (!m_Collider || !m_Collider->enabled() || !gameObject()->activeInHierarchy()) return;
    _isStartRecognition = false;
}

void InstallationEvent::OnTriggerEnter2D(Collider2D* other) {
    if (!other) return;
    SceneObject* part = other->gameObject();
    if (!part->CompareTag(AcceptedTag(_Type))) return;
    m_InstallationGO = part;
    // A body must also carry a listed name before it can arm recognition, because InitTruckBody
    // finds the template by that name.
    if (_Type == TrackType::CarBodys && IndexIn(BodyNames(), part->name()) < 0) return;
    // The position is copied on entry, so the snap and the new body can still use it after this
    // target has been switched off.
    _TargetPos = transform()->position();
    _isStartRecognition = true;
    if (_Type == TrackType::Lights) m_LightAni = gameObject()->GetComponent<Animator>();
}

void InstallationEvent::Update() {
    auto* renderer = gameObject()->GetComponent<SpriteRenderer>();
    // While the target is not visible or not armed, _Dis keeps its last value, so it means
    // something only together with _isStartRecognition.
    if (renderer && renderer->isVisible() && _isStartRecognition && m_InstallationGO) {
        Vec3 d = m_InstallationGO->transform()->position() - _TargetPos;
        // Depth is left out, since parts and targets may lie at different z. A part 1 right and 1
        // above the target gives about 1.41, which is within the fitting distance of 2.
        _Dis = Vec2{d.x, d.y}.Length();
    }
    // The flag is class-wide; a target that has recorded no part returns from InstallationTrack
    // before changing anything and leaves the flag up.
    if (_isInstance) InstallationTrack(_Type);
}

void InstallationEvent::InstallationTrack(TrackType type) {
    SceneObject* part = m_InstallationGO.Get();
    if (!part || !part->CompareTag(AcceptedTag(type))) return;
    const std::string name = part->name();
    MgrData* data = App::MgrData();
    Engine::Get().report().AddEvent("part-fitted", {{"type", static_cast<int>(type)}, {"part", name}});

    if (type == TrackType::CarBodys) {
        if (m_Collider) m_Collider->SetEnabled(false);
        // The target makes way for the complete body created below. Switching the object off does
        // not end this call, so the remaining steps still run.
        gameObject()->SetActive(false);
        _isStartRecognition = false;
        // Lowered in the same call that uses it, otherwise the next Update would fit the part
        // again.
        _isInstance = false;
        InitTruckBody(name);
        if (Collider2D* c = PartCollider(part, type)) c->SetEnabled(false);
        if (data) data->_TrackInfo.Track_Body = name;
        part->SetActive(false);
        if (m_MenusToolsChange) {
            // Both fields are set within this call, so MoveMenus, which reads them from its own
            // Update, sees the request and its strip together.
            m_MenusToolsChange->isMove = true;
            m_MenusToolsChange->tools = MenusToolsChange::Tool::TrackWheels;
        }
        // A body ends here: the welding sound, the cursor step and the sparks belong to the
        // attachments.
        return;
    }

    // Unlike the body target, this object stays active, because its own renderer shows the part
    // once FitAttachment has run; only its trigger is switched off.
    if (m_Collider) m_Collider->SetEnabled(false);
    _isStartRecognition = false;
    _isInstance = false;
    part->SetActive(false);
    if (Collider2D* c = PartCollider(part, type)) c->SetEnabled(false);
    // The part is already inactive here, but its renderer can still be read for the sprite.
    FitAttachment(part);
    if (type == TrackType::Lights) LightsAnimation(name);
    if (data) {
        if (type == TrackType::Wheels) data->_TrackInfo.Track_Wheel = name;
        else if (type == TrackType::Lights) data->_TrackInfo.Track_Light = name;
        else data->_TrackInfo.Track_Exhaust = name;
    }
    WeldingAudio();
    if (m_MenusToolsChange) {
        m_MenusToolsChange->isMove = true;
        // The strips follow a fixed chain: wheels ask for lights, lights for exhausts, and
        // exhausts for Eixt, which brings no new strip.
        m_MenusToolsChange->tools = type == TrackType::Wheels ? MenusToolsChange::Tool::TrackLights
            : type == TrackType::Lights                       ? MenusToolsChange::Tool::TrackExhaust
                                                              : MenusToolsChange::Tool::Eixt;
    }
    m_CursorShowAndHide = _TrackBody ? _TrackBody->GetComponent<CursorShowAndHide>() : nullptr;
    if (!m_CursorShowAndHide) {
        App::LogWarning("InstallationEvent: \"" + gameObject()->Path() + "\" has no _TrackBody with CursorShowAndHide");
        // The closing routine starts even without the cursor component, so the workshop still
        // moves on after the exhaust.
        if (type == TrackType::Exhausts) StartRoutine(IE_TrackInfo());
        return;
    }
    m_CursorShowAndHide->CursorEvent(type == TrackType::Wheels ? 1 : type == TrackType::Lights ? 2 : 3);
    // Gives null for an unset reference, so a body without that object simply shows no spark.
    auto firstChild = [](const Ref<SceneObject>& o) -> SceneObject* { return o ? o->GetChild(0) : nullptr; };
    if (type == TrackType::Lights) {
        m_Spart_Light = firstChild(m_CursorShowAndHide->G_Light);
        if (SceneObject* spark = m_Spart_Light.Get()) {
            if (name == "灯3") {
                Vec3 p = spark->transform()->localPosition();
                // The lift is added to the current local height: a spark at y 0.5 goes to 0.7.
                spark->transform()->SetLocalPosition({p.x, p.y + kSparkLift, p.z});
            }
            if (auto* ani = spark->GetComponent<Animator>()) ani->Play("Light_Spart");
        }
    } else if (type == TrackType::Exhausts) {
        m_Spart_Exhaust = firstChild(m_CursorShowAndHide->G_Exhaust);
        if (SceneObject* spark = m_Spart_Exhaust.Get())
            if (auto* ani = spark->GetComponent<Animator>()) ani->Play("Exhaust_Spart");
        StartRoutine(IE_TrackInfo());
    }
}

void InstallationEvent::FitAttachment(SceneObject* part) {
    auto* from = part->GetComponent<SpriteRenderer>();
    if (!from) return;
    // Only the sprite asset is exchanged; the target keeps its own position and drawing order.
    if (auto* own = gameObject()->GetComponent<SpriteRenderer>()) own->SetSprite(from->sprite.asset);
    // A wheels target carries the truck's other wheels as children: they show the same tyre.
    if (_Type != TrackType::Wheels) return;
    for (auto& child : gameObject()->children())
        if (auto* r = child->GetComponent<SpriteRenderer>()) r->SetSprite(from->sprite.asset);
}

void InstallationEvent::InitTruckBody(const std::string& name) {
    int index = IndexIn(BodyNames(), name);
    if (index < 0) return;
    // The list set on the target may be shorter than BodyNames or have gaps. "车身3" has index 2, so
    // it needs at least three entries with the third one set.
    if (index >= static_cast<int>(_Bodys.size()) || !_Bodys[index]) {
        Log::Error("InstallationEvent: no body template for \"" + name + "\" in _Bodys");
        return;
    }
    World::Get().Instantiate(_Bodys[index].Get(), _TargetPos, 0);
}

void InstallationEvent::WeldingAudio() {
    if (MgrAudio* audio = App::MgrAudio())
        audio->MultPlay(Random::Range(0, 2) == 0 ? "logo_changetire_1" : "logo_changetire_2", 1, 1);
}

void InstallationEvent::LightsAnimation(const std::string& name) {
    int index = IndexIn(LightNames(), name);
    if (index < 0) return;
    // "灯3" is found at index 2, which gives "3" here, then the state "Light03" and the clip
    // "top_horn3".
    const std::string n = std::to_string(index + 1);
    if (m_LightAni) m_LightAni->Play("Light0" + n);
    if (MgrAudio* audio = App::MgrAudio()) audio->Play("top_horn" + n, false, 1, 1);
}

// The waits suspend only this routine, so InstallationTrack returns at once and the sparks play
// meanwhile. The load is requested 5 s after the start; a missing manager skips its own step but
// not the waits.
Routine InstallationEvent::IE_TrackInfo() {
    co_await Seconds(kEndWait);
    if (MgrAudio* audio = App::MgrAudio()) audio->Play("truck-complete-alert", false, 1, 1);
    co_await Seconds(kAlertWait);
    if (MgrLevel* level = App::MgrLevel()) level->Load(kNextScene, kLoadDelay, LoadType::LoadingCacheStreamFadeAsync);
}

}  // namespace lh::game
