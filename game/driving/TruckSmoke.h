// TruckSmoke: the exhaust smoke tuning of the five smoke types. Each type has five
// columns (engine start, idle, driving, hand brake, engine stop); a column sets the start
// speed, start lifetime and emission rate of the smoke's particle systems S0, S1, S2 (the
// children of the smoke instance by index), and the start and stop columns switch
// emission on or off. What a column does not name is left as it was.
#pragma once

#include <vector>

#include "core/Object.h"
#include "game/driving/Truck.h"

namespace lh {
class ParticleSystem;
}

namespace lh::game {

class TruckSmoke {
public:
    enum class Column { Start, Idle, Drive, Brake, Close };

    // Applies a column to the systems by index. a is the speed ratio |speed| / max speed
    // (0 when there is no max speed; above 1 while a boost winds down) and s the direction,
    // +1 forward and -1 back; only the drive column reads them. Systems the list lacks, or that are gone, are
    // skipped.
    static void Apply(Truck::SmokeType type, Column column, const std::vector<Ref<ParticleSystem>>& systems, float a,
                      float s);
    // The number of systems the type's columns name (S0 only, S0 and S1, or S0 to S2).
    static int SystemsNamed(Truck::SmokeType type);
};

}  // namespace lh::game
