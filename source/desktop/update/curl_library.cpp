/*
 * Loads libcurl at run time and hands out the few functions a transfer needs. loadCurl opens the
 * library, binds the symbols and runs the global initialisation, in that order. Its result is kept
 * in a static, so curlLibrary and curlLibraryProblem answer from the same single attempt, and a
 * failed load is not retried.
 */
#include "source/desktop/update/curl_library.h"

#include <dlfcn.h>

namespace {

// The soname of libcurl's ABI, the same since 7.16.
constexpr char kCurlSoname[] = "libcurl.so.4";

struct TCurlLoad {
    // May be partly filled after a failure, so it counts only when ready is true.
    TCurlLibrary library{};
    bool ready = false;
    std::string problem;
};

template <typename Function> bool bindSymbol(void *handle, const char *name, Function &slot, std::string &problem)
{
    slot = reinterpret_cast<Function>(dlsym(handle, name));
    if (!slot)
        problem = std::string(kCurlSoname) + " has no " + name;
    return slot != nullptr;
}

TCurlLoad loadCurl()
{
    TCurlLoad loaded;
    // Kept for the whole run: libcurl's global state is never cleaned up.
    void *handle = dlopen(kCurlSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, from which a std::string must not be built.
        const char *reason = dlerror();
        loaded.problem = reason ? reason : std::string(kCurlSoname) + " cannot be loaded";
        return loaded;
    }
    CURLcode (*globalInit)(long) = nullptr;
    TCurlLibrary &l = loaded.library;
    // The chain stops at the first missing symbol, the one that the problem text then names.
    const bool bound = bindSymbol(handle, "curl_global_init", globalInit, loaded.problem) &&
                       bindSymbol(handle, "curl_easy_init", l.easyInit, loaded.problem) &&
                       bindSymbol(handle, "curl_easy_setopt", l.easySetopt, loaded.problem) &&
                       bindSymbol(handle, "curl_easy_perform", l.easyPerform, loaded.problem) &&
                       bindSymbol(handle, "curl_easy_cleanup", l.easyCleanup, loaded.problem) &&
                       bindSymbol(handle, "curl_easy_strerror", l.easyStrerror, loaded.problem);
    if (!bound)
        return loaded;
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        loaded.problem = std::string(kCurlSoname) + " could not be initialised";
        return loaded;
    }
    loaded.ready = true;
    return loaded;
}

const TCurlLoad &curlLoadedOnce()
{
    // Initialisation of a local static runs once; other threads arriving meanwhile wait for it.
    static const TCurlLoad loaded = loadCurl();
    return loaded;
}

} // namespace

const TCurlLibrary *curlLibrary()
{
    const TCurlLoad &loaded = curlLoadedOnce();
    return loaded.ready ? &loaded.library : nullptr;
}

std::string curlLibraryProblem() { return curlLoadedOnce().problem; }
