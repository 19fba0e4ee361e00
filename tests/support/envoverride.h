#pragma once

#include <optional>
#include <string>

namespace Sorvel::Test {

// Sets (or, with nullopt, unsets) an environment variable for one test, and puts back what
// it was when it goes.
class CEnvOverride {
public:
    CEnvOverride(const char* name, std::optional<std::string> value);
    ~CEnvOverride();
    CEnvOverride(const CEnvOverride&) = delete;
    CEnvOverride& operator=(const CEnvOverride&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace Sorvel::Test
