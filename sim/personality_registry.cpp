/*
 * Keeps a process-wide map from personality names to factories, guarded by a mutex. Registrars add
 * entries, CreateSimPersonality builds a fresh personality from one, and SimPersonalityNames lists
 * the names. A name registered twice keeps its first factory, and because the map is ordered the
 * names come back sorted. Factories run while the lock is held.
 */
#include <map>
#include <mutex>

#include "sim/personality.h"

namespace sim {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, SimPersonalityFactory> factories;
};

// Built on first use, so registrars in other files may run in any order.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

bool RegisterSimPersonality(const std::string& name, SimPersonalityFactory factory) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Gives false for a name already taken, and the earlier factory stays in place.
    return registry.factories.emplace(name, std::move(factory)).second;
}

std::unique_ptr<CSimPersonality> CreateSimPersonality(const std::string& name) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.factories.find(name);
    if (it == registry.factories.end()) return nullptr;
    return it->second();
}

std::vector<std::string> SimPersonalityNames() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<std::string> names;
    for (const auto& [name, factory] : registry.factories) names.push_back(name);
    return names;
}

}  // namespace sim
