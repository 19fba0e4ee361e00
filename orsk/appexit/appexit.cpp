/*
 * Keeps one process-wide list of exit hooks behind a mutex, made on first use so that hooks built
 * during static initialisation find it ready.
 */
#include "orsk/appexit/appexit.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Orsk {

namespace {

struct SRegistry {
    std::mutex mutex;
    std::vector<CAppExit*> hooks;
};

SRegistry& Registry()
{
    static SRegistry registry;
    return registry;
}

} // namespace

CAppExit::CAppExit()
{
    std::lock_guard lock(Registry().mutex);
    Registry().hooks.push_back(this);
}

CAppExit::~CAppExit()
{
    std::lock_guard lock(Registry().mutex);
    auto& hooks = Registry().hooks;
    hooks.erase(std::remove(hooks.begin(), hooks.end(), this), hooks.end());
}

void CAppExit::RunAll()
{
    // The run works on a copy with the mutex released: std::mutex is not recursive, so a hook
    // constructing another hook would lock it twice.
    std::vector<CAppExit*> hooks;
    {
        std::lock_guard lock(Registry().mutex);
        hooks = Registry().hooks;
    }
    for (CAppExit* hook : hooks)
        hook->OnAppExit();
}

void CAppExit::Clear()
{
    std::lock_guard lock(Registry().mutex);
    Registry().hooks.clear();
}

} // namespace Orsk
