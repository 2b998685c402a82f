#include "core/Object.h"

#include <atomic>
#include <cassert>
#include <string>

#include "core/Log.h"

namespace lh {

namespace {
std::atomic<uint64_t> g_NextInstanceId{1};
}

Object::Object() : m_InstanceId(g_NextInstanceId++), m_Life(std::make_shared<LifeToken>()) {}

Object::~Object() { m_Life->alive = false; }

namespace detail {
void ReportDeadRef(const char* typeName) {
    Log::Error(std::string("access through a dead or empty Ref<") + typeName + ">");
#if !defined(NDEBUG) && !defined(LH_NO_DEAD_REF_ASSERT)
    assert(false && "access through a dead or empty Ref");
#endif
}
}  // namespace detail

}  // namespace lh
