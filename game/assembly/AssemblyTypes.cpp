/*
 * Ties five behaviours to the Registry by string name, each with Behaviour as its base and a chain
 * of named fields. A plain field pairs a string with a member pointer; an enum field adds a table
 * from value names to numbers. The strings are independent of the C++ identifiers, so renaming a
 * member leaves its registered name unchanged.
 */
#include "game/assembly/AssemblyTypes.h"

#include "game/assembly/DragMenus.h"
#include "game/assembly/InitConveyor.h"
#include "game/assembly/InstallationEvent.h"
#include "game/assembly/MenusDragStateEvent.h"
#include "game/assembly/MenusToolsChange.h"
#include "scene/Registry.h"

namespace lh::game {

void RegisterAssemblyTypes() {
    Registry::Register<InstallationEvent>("InstallationEvent")
        .Base<Behaviour>()
        .Enum("_Type", &InstallationEvent::_Type, {{"CarBodys", 0}, {"Wheels", 1}, {"Lights", 2}, {"Exhausts", 3}})
        .Field("_TrackBody", &InstallationEvent::_TrackBody)
        .Field("_Bodys", &InstallationEvent::_Bodys);
    // The values 0 to 3 follow the same part order as _Type above, but under other names: 1 is
    // "TrackWheels" here and "Wheels" there.
    Registry::Register<MenusToolsChange>("MenusToolsChange")
        .Base<Behaviour>()
        .Field("G_TrackBody", &MenusToolsChange::G_TrackBody)
        .Field("G_TrackWheels", &MenusToolsChange::G_TrackWheels)
        .Field("G_TrackLights", &MenusToolsChange::G_TrackLights)
        .Field("G_TrackExhaust", &MenusToolsChange::G_TrackExhaust)
        .Field("G_ConveyorBG", &MenusToolsChange::G_ConveyorBG)
        .Enum("tools", &MenusToolsChange::tools,
              {{"TrackBody", 0}, {"TrackWheels", 1}, {"TrackLights", 2}, {"TrackExhaust", 3}, {"Eixt", 4}});
    // Both tables run from 0 to 3 with unrelated meanings: 3 is "Installation" for state but
    // "Exhaust" for type. The type names also differ from _Type's, as "Light" against "Lights".
    Registry::Register<MenusDragStateEvent>("MenusDragStateEvent")
        .Base<Behaviour>()
        .Enum("state", &MenusDragStateEvent::state,
              {{"Defult", 0}, {"Animtion", 1}, {"DragEnd", 2}, {"Installation", 3}})
        .Enum("type", &MenusDragStateEvent::type, {{"CarBody", 0}, {"Wheels", 1}, {"Light", 2}, {"Exhaust", 3}})
        .Field("_Cursor", &MenusDragStateEvent::_Cursor)
        .Field("f_ZoomSize", &MenusDragStateEvent::f_ZoomSize);
    Registry::Register<DragMenus>("DragMenus")
        .Base<Behaviour>()
        .Field("G_Left", &DragMenus::G_Left)
        .Field("G_Right", &DragMenus::G_Right);
    Registry::Register<InitConveyor>("InitConveyor")
        .Base<Behaviour>()
        .Field("F_OriginPosX", &InitConveyor::F_OriginPosX)
        .Field("count", &InitConveyor::count)
        .Field("G_ConveyorPrefabs", &InitConveyor::G_ConveyorPrefabs);
}

}  // namespace lh::game
