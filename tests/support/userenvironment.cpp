#include "tests/support/userenvironment.h"

#include <cstdlib>
#include <ctime>

#include <sys/stat.h>

namespace Sorvel::Test {

CUserEnvironment::CUserEnvironment()
{
    const std::string home = m_scratch.GetPath().utf8_string();
    Set("HOME", home);
    Set("XDG_DATA_HOME", home + "/.local/share");
    Set("XDG_CONFIG_HOME", home + "/.config");
    Set("XDG_CACHE_HOME", home + "/.cache");
    Set("XDG_STATE_HOME", home + "/.local/state");
    // The session's runtime folder exists while the user is logged in, private to the user.
    const std::string runtime = home + "/.run";
    ::mkdir(runtime.c_str(), 0700);
    Set("XDG_RUNTIME_DIR", runtime);
    Set("TZ", kTimeZone);
}

CUserEnvironment::~CUserEnvironment()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    ::tzset();
}

void CUserEnvironment::Set(const char* name, const std::string& value)
{
    if (!m_saved.count(name)) {
        const char* old = std::getenv(name);
        m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    ::setenv(name, value.c_str(), 1);
    // The C library reads TZ once unless told to look again.
    ::tzset();
}

} // namespace Sorvel::Test
