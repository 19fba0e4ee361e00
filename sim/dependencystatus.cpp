#include "sim/dependencystatus.h"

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
