#include "game/Game.h"

#include <cstdio>
#include <string>

#include "app/ContentChecker.h"
#include "app/Engine.h"
#include "core/Log.h"
#include "core/World.h"
#include "game/assembly/AssemblyTypes.h"
#include "game/assembly/TruckOption.h"
#include "game/carfactory/CarFactoryTypes.h"
#include "game/driving/DrivingTypes.h"
#include "game/frame/App.h"
#include "game/frame/FrameTypes.h"
#include "game/frame/MgrBundle.h"
#include "game/frame/MgrData.h"
#include "game/frame/TestConsole.h"
#include "game/frontend/FrontendTypes.h"
#include "game/goods/GoodsTypes.h"
#include "game/obstacles/MudRainTypes.h"
#include "game/obstacles/ObstaclesTypes.h"
#include "game/sandbox/SandboxDriver.h"
#include "game/water/WaterTypes.h"
#include "io/Analytics.h"
#include "io/Device.h"

namespace lh::game {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterFrameTypes();
    RegisterDrivingTypes();
    RegisterFrontendTypes();
    RegisterObstaclesTypes();
    RegisterSandboxTypes();
    RegisterAssemblyTypes();
    RegisterGoodsTypes();
    RegisterCarFactoryTypes();
    RegisterWaterTypes();
    RegisterMudRainTypes();
}

std::vector<RunOptions::ExtraOption> GameRunOptions() {
    return {{kTruckOption,
             "Development runs: start with this truck built, BODY,WHEEL,LIGHT,EXHAUST "
             "(for example 车身3,轮胎2,灯4,排气管5)"}};
}

int Main(const RunOptions& runOptions, const char* argv0) {
    RunOptions options = runOptions;
    TrackSaveInfo truck;
    auto truckOption = options.extra.find(kTruckOption);
    if (truckOption != options.extra.end()) {
        std::string error;
        if (!ParseTruckOption(truckOption->second, truck, error)) {
            std::fprintf(stderr, "--truck: %s\n", error.c_str());
            return Engine::kExitBadSetup;
        }
    }
    if (options.checkContent) options.headless = true;  // a check opens no window
    Engine& engine = Engine::Get();
    engine.onStarted = [] { RegisterGameTypes(); };
    if (!engine.Init(options, argv0)) {
        engine.Shutdown();
        return Engine::kExitBadSetup;
    }
    // The report ends with the data that passes between scenes, when the App was made.
    engine.report().gameData = [] {
        nlohmann::json j = nlohmann::json::object();
        MgrData* data = App::ExistingMgrData();
        if (!data) return j;
        j["_StarCount"] = data->_StarCount;
        j["_TrackInfo"] = {{"Track_Body", data->_TrackInfo.Track_Body},
                           {"Track_Wheel", data->_TrackInfo.Track_Wheel},
                           {"Track_Light", data->_TrackInfo.Track_Light},
                           {"Track_Exhaust", data->_TrackInfo.Track_Exhaust}};
        j["_LoadUpCarName"] = data->_LoadUpCarName;
        j["_TruckLoadingDataLeft"] = data->_TruckLoadingDataLeft;
        j["_TruckLoadingDataCenter"] = data->_TruckLoadingDataCenter;
        j["_TruckLoadingDataRight"] = data->_TruckLoadingDataRight;
        return j;
    };
    // Every scene reaches the managers through the App: without a usable template, end
    // here, cleanly (the content check reports the template itself).
    std::string why;
    if (!options.checkContent && !App::TemplateUsable(why)) {
        Log::Error("The game cannot start: " + why);
        std::fprintf(stderr, "little-hauler: the game cannot start: %s\n", why.c_str());
        engine.Shutdown();
        return Engine::kExitBadSetup;
    }
    if (truckOption != options.extra.end()) {
        // Before the first scene, as if the workshop had already been passed.
        if (MgrData* data = App::MgrData()) data->_TrackInfo = truck;
    }
    // The report lists every page the game asked to open and every analytics event.
    Device::SetUrlObserver([](const std::string& url, bool opened) {
        Engine::Get().report().AddEvent("open-url", {{"url", url}, {"opened", opened}});
    });
    Analytics::SetObserver([](const std::string& name) {
        Engine::Get().report().AddEvent("analytics", {{"event", name}});
    });
    if (options.checkContent) {
        int code = ContentChecker::RunAndReport("manifest.json", MgrBundle::BundleFolder());
        if (!engine.Shutdown() && code == Engine::kExitOk) code = Engine::kExitFailure;
        return code;
    }
    if (options.console) {
        // The on-screen log is for testers only: it never appears unless asked for.
        SceneObject* console = World::Get().CreateObject("TestConsole");
        World::Get().MarkPersistent(console);
        console->AddComponent<TestConsole>();
    }
    int code = engine.Run();
    if (!engine.Shutdown() && code == Engine::kExitOk) code = Engine::kExitFailure;  // the report is lost
    return code;
}

}  // namespace lh::game
