// LoadFoodFinish: the exit button of a loading scene. In the food, fruit and toy scenes it
// grows into view as soon as one good lies in the truck bed and shrinks away when the bed
// is empty again; in the car factory the car loading decides when it shows. A press sinks
// the truck and its tray out of the bay and loads the driving level, where the truck
// arrives with its cargo.
//
// The behaviour sits on an object of the screen overlay whose parent carries the overlay's
// UICamera. The press works once: afterwards the button's collider and that camera are off.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace lh::game {

class LoadFoodFinish : public Behaviour {
public:
    enum class FactoryType { FoodFactory = 0, FruitFactory = 1, ToyFactory = 2, CarFactory = 3 };

    FactoryType _Type = FactoryType::FoodFactory;
    Ref<SceneObject> _Button;  // the exit button; it has a collider
    Ref<SceneObject> _Tray;  // the platform the truck stands on
    float _TruckOffestY = 1.65f;  // how far the truck sinks, world units
    float _TrayOffestY = 1.7f;  // how far the tray sinks, world units
    Ref<SceneObject> _Truck;  // the object tagged "Truck", found before the first frame
    Vec3 m_ScaleMin{0, 0, 0};  // the button's hidden scale
    Vec3 m_ScaleMax{1, 1, 1};  // the button's shown scale
    int m_Count = 0;  // goods in the truck bed, all three slots together
    Ref<SceneObject> m_Parent;

    // The driving level a factory type leads to.
    static const char* SceneOf(FactoryType type);

    void Start() override;
    void Update() override;

    // Scale the button into view or out of it over 0.5 s.
    void ShowExitButton();
    void HideExitButton();
    // Stops the food slots' routines (a food still settling is not recorded) and loads the
    // driving level of _Type after the loader's 0.3 s.
    void LoadScene();
    Routine IE_TruckDown();
    Routine IE_OnClickButtonAni();

private:
    void OnButtonPress(bool down);
};

}  // namespace lh::game
