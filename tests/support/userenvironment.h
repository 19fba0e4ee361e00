#pragma once

#include <map>
#include <optional>
#include <string>

#include "tests/support/scratchfolder.h"

namespace Sorvel::Test {

// Points HOME and the XDG folders (the runtime folder among them, made) into a scratch folder and pins the time zone for one test,
// so that per-user data the code under test writes stays out of the real home folder and
// local times read the same on every machine. Restores everything when it goes.
class CUserEnvironment {
public:
    // A zone with an offset and summer time, spelled out so that no zone database is needed.
    static constexpr const char* kTimeZone = "CET-1CEST,M3.5.0,M10.5.0/3";

    CUserEnvironment();
    ~CUserEnvironment();

    CUserEnvironment(const CUserEnvironment&) = delete;
    CUserEnvironment& operator=(const CUserEnvironment&) = delete;

    const wxString& GetHome() const { return m_scratch.GetPath(); }

private:
    void Set(const char* name, const std::string& value);

    CScratchFolder m_scratch;
    std::map<std::string, std::optional<std::string>> m_saved;
};

} // namespace Sorvel::Test
