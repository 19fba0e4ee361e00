/*
 * Loads libcurl at run time and hands out its functions as a table of pointers. AcquireCurl goes
 * through three stages under one mutex: load the library, look up the functions, run the global
 * setup. Each stage is remembered in a single shared record, so later calls skip what is done.
 * ReleaseCurl undoes only the setup, and must wait until no transfer runs.
 */
#include "orsk/soundlibrary/curllibrary.h"

#include <dlfcn.h>
#include <mutex>
#include <optional>

#include <wx/log.h>

namespace Orsk::SoundLibrary {

namespace {

// The library's run-time name, of the ABI the headers describe.
constexpr const char* kCurlLibraryName = "libcurl.so.4";

struct SLoadedCurl {
    std::mutex mutex;
    void* handle = nullptr;
    // Empty beside a set handle means that a function was missing. The lookup is not repeated, so
    // each later AcquireCurl fails at once.
    std::optional<SCurlFunctions> functions;
    // True only between a successful curl_global_init and the next ReleaseCurl, which keeps setup
    // and cleanup paired.
    bool setUp = false;
};

SLoadedCurl& LoadedCurl()
{
    // Built on the first call; the language makes that safe when several threads arrive together.
    static SLoadedCurl loaded;
    return loaded;
}

template <typename Function>
bool FindCurlFunction(void* handle, const char* name, Function& function)
{
    // The pointer type is deduced from the table's field, so each field must have the exact
    // signature of the function named.
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!function)
        wxLogDebug("The HTTP library lacks %s.", name);
    return function != nullptr;
}

std::optional<SCurlFunctions> FindCurlFunctions(void* handle)
{
    SCurlFunctions f{};
    // The chain stops at the first missing function, so one name at most is logged, and the partly
    // filled table is dropped.
    const bool found = FindCurlFunction(handle, "curl_easy_init", f.easyInit)
        && FindCurlFunction(handle, "curl_easy_setopt", f.easySetopt)
        && FindCurlFunction(handle, "curl_easy_getinfo", f.easyGetinfo)
        && FindCurlFunction(handle, "curl_easy_cleanup", f.easyCleanup)
        && FindCurlFunction(handle, "curl_multi_init", f.multiInit)
        && FindCurlFunction(handle, "curl_multi_add_handle", f.multiAddHandle)
        && FindCurlFunction(handle, "curl_multi_remove_handle", f.multiRemoveHandle)
        && FindCurlFunction(handle, "curl_multi_perform", f.multiPerform)
        && FindCurlFunction(handle, "curl_multi_info_read", f.multiInfoRead)
        && FindCurlFunction(handle, "curl_multi_poll", f.multiPoll)
        && FindCurlFunction(handle, "curl_multi_wakeup", f.multiWakeup)
        && FindCurlFunction(handle, "curl_multi_cleanup", f.multiCleanup);
    return found ? std::optional(f) : std::nullopt;
}

// The library's global setup or teardown, looked up where it is needed.
template <typename Function>
Function CurlGlobal(void* handle, const char* name)
{
    return reinterpret_cast<Function>(::dlsym(handle, name));
}

} // namespace

const SCurlFunctions* AcquireCurl()
{
    SLoadedCurl& loaded = LoadedCurl();
    std::lock_guard lock(loaded.mutex);
    if (!loaded.handle) {
        // Kept loaded for the rest of the run: a transfer thread may still return into it.
        loaded.handle = ::dlopen(kCurlLibraryName, RTLD_NOW | RTLD_LOCAL);
        if (!loaded.handle) {
            wxLogDebug("The HTTP library cannot be loaded: %s", ::dlerror());
            // The handle stays null, so the next call tries to load again.
            return nullptr;
        }
        loaded.functions = FindCurlFunctions(loaded.handle);
    }
    if (!loaded.functions)
        return nullptr;
    if (!loaded.setUp) {
        const auto init = CurlGlobal<CURLcode (*)(long)>(loaded.handle, "curl_global_init");
        loaded.setUp = init && init(CURL_GLOBAL_ALL) == CURLE_OK;
        // setUp stays false here, so a later call repeats the setup without loading again.
        if (!loaded.setUp) {
            wxLogDebug("The HTTP library cannot be set up.");
            return nullptr;
        }
    }
    // Points into the static record, so the address stays valid after the lock is released.
    return &*loaded.functions;
}

void ReleaseCurl()
{
    SLoadedCurl& loaded = LoadedCurl();
    std::lock_guard lock(loaded.mutex);
    // Makes a second call, or one before any successful setup, do nothing.
    if (!loaded.setUp)
        return;
    if (const auto cleanup = CurlGlobal<void (*)()>(loaded.handle, "curl_global_cleanup"))
        cleanup();
    loaded.setUp = false;
}

} // namespace Orsk::SoundLibrary
