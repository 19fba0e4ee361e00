/*
 * Keeps the earlier state in m_old, where nullopt means the variable was unset.
 */
#include "tests/support/envoverride.h"

#include <cstdlib>

namespace Sorvel::Test {

CEnvOverride::CEnvOverride(const char* name, std::optional<std::string> value) : m_name(name)
{
    // Copied at once, since setenv may invalidate getenv's pointer.
    if (const char* old = std::getenv(name))
        m_old = old;
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

CEnvOverride::~CEnvOverride()
{
    if (m_old)
        ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

} // namespace Sorvel::Test
