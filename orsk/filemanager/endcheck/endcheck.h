#pragma once

#include "orsk/filemanager/endcheck/endcheckresult.h"
#include "orsk/filemanager/endcheck/expectedend.h"
#include "orsk/filemanager/endcheck/instrumentstate.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::EndCheck {

// Compares the instrument, as a listing shows it after a run, with the end the run had to
// reach: every file at its place with its name, kind, version and the checksum or size the
// instrument reports, no file beyond them, and every program's entry finding the file it
// must. The check of every run that changes the instrument.
class CEndCheck {
public:
    static CEndCheckResult Compare(const CExpectedEnd& expected, const CInstrumentState& actual);
    // Compares with the manager's partitions, which a listing of every partition must have
    // just read (RefreshAllPartitions, then the session idle again).
    static CEndCheckResult Check(ICommandEx& manager, const CExpectedEnd& expected);
};

} // namespace Orsk::FileManager::EndCheck
