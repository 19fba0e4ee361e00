#include "sim/dependencystatus.h"

#include "orsk/util/util.h"
#include "sim/instrumentcontent.h"

namespace Sim {

using Tavik::Protocol::FileTransfer::SDepSpec;

std::vector<SDepSpec> ReportedDependencies(const CInstrumentContent& content, const std::vector<SDepSpec>& stored)
{
    std::vector<SDepSpec> reported = stored;
    for (SDepSpec& entry : reported) {
        const bool names = entry.status == SDepSpec::STATUS_PRESENT || entry.status == SDepSpec::STATUS_MISSING;
        if (!names || !content.IsPartition(entry.partition))
            continue;
        // A program keeps the id of each sound it names, the hash of the name, which names
        // the sound when the instrument lacks it; a list that came by name alone gets it here.
        if (entry.depType == SDepSpec::DEP_BY_NAME && entry.nameHash == 0 && entry.GetName()[0] != 0)
            entry.nameHash = Orsk::Util::HashString(entry.GetName());
        bool present = false;
        if (entry.depType == SDepSpec::DEP_BY_NAME)
            present = content.HasName(entry.partition, entry.GetName());
        else if (entry.depType == SDepSpec::DEP_BY_LOCATION)
            present = content.Find(entry.partition, {entry.bank, entry.location}) != nullptr;
        else
            continue;
        entry.status = present ? SDepSpec::STATUS_PRESENT : SDepSpec::STATUS_MISSING;
    }
    return reported;
}

} // namespace Sim
