#include "core/Object.h"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Log.h"

namespace lh {

namespace {
// Starts at 1, so no object gets id 0.
std::atomic<uint64_t> g_NextInstanceId{1};
}

Object::Object() : m_InstanceId(g_NextInstanceId++), m_Life(std::make_shared<LifeToken>()) {}

// Refs share the token, so they can still read it after the object's memory is gone.
Object::~Object() { m_Life->alive = false; }

namespace detail {
void ReportDeadRef(const char* typeName) {
    Log::Error(std::string("access through a dead or empty Ref<") + typeName + ">");
#if !defined(NDEBUG) && !defined(LH_NO_DEAD_REF_ASSERT)
    assert(false && "access through a dead or empty Ref");
#endif
}
namespace {
struct StandIns {
    std::vector<StandInMaker> makers;
    std::vector<Object*> made;  // made[i] from makers[i], null until needed; leaked on purpose
};
StandIns& Table() {
    static StandIns* table = new StandIns();  // outlives every static that may hold a Ref
    return *table;
}
}  // namespace

void AddStandInMaker(StandInMaker make) {
    Table().makers.push_back(make);
    // Both vectors must grow together, since FindStandIn pairs them by index.
    Table().made.push_back(nullptr);
}

Object* FindStandIn(bool (*fits)(const Object*)) {
    StandIns& t = Table();
    for (size_t i = 0; i < t.makers.size(); ++i) {
        if (!t.made[i]) t.made[i] = t.makers[i]();
        if (t.made[i] && fits(t.made[i])) return t.made[i];
    }
    return nullptr;
}

void NoStandIn(const char* typeName) {
    Log::Error(std::string("no stand-in can be made for a dead Ref<") + typeName + ">; stopping");
    std::fprintf(stderr, "fatal: access through a dead Ref<%s>, and no stand-in of that type exists\n", typeName);
    std::abort();
}
}  // namespace detail

}  // namespace lh
