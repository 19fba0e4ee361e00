#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include <wx/string.h>

namespace Sorvel::Test {

// Points the system's temporary folder somewhere else for one test, and back afterwards.
class CTempDirOverride {
public:
    explicit CTempDirOverride(const wxString& folder)
    {
        if (const char* old = std::getenv("TMPDIR"))
            m_old = old;
        ::setenv("TMPDIR", folder.utf8_str(), 1);
    }
    ~CTempDirOverride()
    {
        if (m_old)
            ::setenv("TMPDIR", m_old->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    CTempDirOverride(const CTempDirOverride&) = delete;
    CTempDirOverride& operator=(const CTempDirOverride&) = delete;

private:
    std::optional<std::string> m_old;
};

} // namespace Sorvel::Test
