/*
 * Puts the game's shared state back to a known start around each test and replaces real assets
 * with small generated files. SetUp runs the base fixture first, clears App statics, bundles,
 * recorded debug output and run options, then writes the App template and two bare scenes before
 * loading "start". TearDown clears bundles, the world and the App statics before handing over to
 * the base.
 */
#include "support/GameFixture.h"

#include <cstdint>
#include <vector>

#include "app/RunOptions.h"
#include "game/Game.h"
#include "game/frame/App.h"
#include "game/frame/TestConsole.h"
#include "io/Bundles.h"
#include "io/Device.h"
#include "scene/SceneManager.h"

namespace lh::test {

void GameFixture::SetUp() {
    EngineFixture::SetUp();
    game::RegisterGameTypes();
    game::App::ResetStatics();
    Bundles::UnloadAll(true);
    game::TestConsole::MyDebug::names.clear();
    game::TestConsole::MyDebug::messages.clear();
    RunOptions::Current() = RunOptions{};
    Device::SetScreenSize(1280, 720);
    WriteContent("Resources/App.template.json", R"({
        "name": "App",
        "components": [{"type": "App", "_FingerGesture": {"template": "Prefabs/FingerGestures"}, "_AssetType": "Resource"}],
        "children": [{"name": "MgrData", "components": [{"type": "MgrData"}]}]
    })");
    WriteContent("Resources/Prefabs/FingerGestures.template.json",
                 R"({"name": "FingerGestures", "components": [{"type": "Gestures"}]})");
    WriteScene("Loading");
    WriteScene("start");
    SceneManager::LoadSceneNow("start");
}

void GameFixture::TearDown() {
    Bundles::UnloadAll(true);
    World::Reset();
    game::App::ResetStatics();
    EngineFixture::TearDown();
}

// The marker object's name gets a prefix, so scene "start" holds "In_start". extraObjects is one
// or more JSON objects separated by commas, without a leading comma, because one is added here.
void GameFixture::WriteScene(const std::string& name, const std::string& extraObjects) {
    std::string objects = "{\"name\": \"In_" + name + "\"}";
    if (!extraObjects.empty()) objects += "," + extraObjects;
    WriteContent("scenes/" + name + ".scene.json", "{\"objects\": [" + objects + "]}");
}

void GameFixture::WriteClip(const std::string& name, double seconds) {
    const uint32_t rate = 8000;
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    std::vector<uint8_t> wav;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        wav.push_back(static_cast<uint8_t>(v));
        wav.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size counts everything after this field: 36 header bytes plus two bytes per frame.
    // A 0.2 s clip has 1600 frames, so it stores 3236 and the file is 3244 bytes long.
    u32(36 + frames * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(frames * 2);
    // A square wave with a period of 40 samples, which is 200 Hz at this rate.
    for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>((i % 40 < 20) ? 3000 : -3000));
    WriteContent("Resources/Audios/" + name + ".wav", std::string(wav.begin(), wav.end()));
}

}  // namespace lh::test
