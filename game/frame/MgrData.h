// MgrData: the one place where data passes from one scene to the next — the assembled
// truck, the goods in each slot of the truck bed, the loaded car, the stars of the level
// and a few shared flags. It lives on the App template's "MgrData" child for the whole
// run; nothing in it is written to storage.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "game/frame/TrackSaveInfo.h"

namespace lh::game {

class FoodEvent;
class FruitEvent;

class MgrData : public Behaviour {
public:
    std::vector<Ref<FruitEvent>> FruitsList;
    std::vector<Ref<FoodEvent>> FoodsList;
    int FruitNum = 0;
    int FoodNum = 0;
    TrackSaveInfo _TrackInfo;
    int _StarCount = 0;
    bool _CanOnClickProp = true;
    std::string _LoadUpCarName;
    std::vector<std::string> _TruckLoadingDataLeft;
    std::vector<std::string> _TruckLoadingDataCenter;
    std::vector<std::string> _TruckLoadingDataRight;

    // If _CanOnClickProp is set: clear it now and set it again 0.5 s later.
    void Check();
};

}  // namespace lh::game
