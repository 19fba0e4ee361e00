/*
 * Turns a partition's counters into the label, tooltip and percentages its page shows. Make takes
 * one of two paths: for a partition counted in locations it compares the number of files with the
 * summed bank sizes, for the others it scales erase-block units to MB or KB. Reset supplies the
 * dashed text, and Make falls back to it when the banks sum to zero. Helpers turn negative
 * counters into zero before the 64-bit arithmetic.
 */
#include "orsk/filemanager/view/filelistmodel/partitionusage.h"

#include "orsk/protocol/filetransfer/spartitioninfo.h"

namespace Orsk::FileManager::View {

using Protocol::FileTransfer::SPartitionInfo;

namespace {

bool CountsLocations(const SPartitionInfo& info)
{
    return info.HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED);
}

uint64_t Locations(const SPartitionInfo& info)
{
    uint64_t total = 0;
    // A negative size counts as an empty bank; cast directly to unsigned, -1 would become a huge
    // number and swamp the total.
    for (size_t bank = 0; bank < info.RealBankCount(); ++bank)
        total += static_cast<uint64_t>(std::max(info.banks[bank].size, 0));
    return total;
}

uint64_t Units(const SPartitionInfo& info, SPartitionInfo::EUsage counter)
{
    return static_cast<uint64_t>(std::max(info.usage[counter], 0));
}

wxString MemoryText(const SPartitionInfo& info, bool compact, const wxString& unit, double used, double available,
                    const wxString& deleted)
{
    if (compact)
        return wxString::Format("%.1f %s used, %.1f %s free%s", used, unit, available, unit, deleted);
    return wxString::Format("%s partition: %.1f %s used,", info.name, used, unit) +
           wxString::Format(" %.1f %s available%s.", available, unit, deleted);
}

} // namespace

SPartitionUsage SPartitionUsage::Reset(const SPartitionInfo& info, bool compact)
{
    SPartitionUsage usage;
    if (CountsLocations(info))
        usage.label = compact ? "-- / -- used" : "Partition: --/-- used.";
    else
        usage.label = compact ? wxString("-- MB used, -- MB free") : wxString("Partition: -- MB used, -- MB available.");
    usage.tooltip = usage.label;
    return usage;
}

SPartitionUsage SPartitionUsage::Make(const SPartitionInfo& info, size_t files, bool compact)
{
    SPartitionUsage usage;
    if (CountsLocations(info)) {
        const uint64_t locations = Locations(info);
        if (locations == 0)
            return Reset(info, compact);
        // The division is in integers, so the share is cut to a whole percent: 37 files in 128
        // locations give 3700 / 128 = 28 used and 72 free.
        usage.usedPercent = static_cast<double>(static_cast<uint64_t>(files) * 100 / locations);
        usage.freePercent = 100 - usage.usedPercent;
        usage.label = compact ? wxString::Format("%d / %d used", static_cast<int>(files), static_cast<int>(locations))
                              : wxString::Format("%s partition: %d/%d used.", info.name, static_cast<int>(files),
                                                 static_cast<int>(locations));
        usage.tooltip = usage.label;
        return usage;
    }
    const uint64_t freeUnits = Units(info, SPartitionInfo::USAGE_FREE_BLOCKS);
    const uint64_t usedUnits = Units(info, SPartitionInfo::USAGE_USED_BLOCKS);
    const uint64_t deletedUnits = Units(info, SPartitionInfo::USAGE_DELETED_BLOCKS);
    const uint64_t total = freeUnits + usedUnits + deletedUnits;
    const uint64_t unitSize = info.eraseBlockSize;
    wxString unit = "MB";
    double divisor = 1048576.0;
    // The unit is chosen from the whole partition, so used and free read in the same one: 4 units
    // of 131072 bytes are 0.5 MB and are shown in KB. A zero total or unit size also picks KB, so
    // the dashed text below says KB where Reset says MB.
    if (static_cast<double>(unitSize * total) / 1048576.0 < 1.0) {
        unit = "KB";
        divisor = 1024.0;
    }
    if (total == 0 || unitSize == 0) {
        usage.label = compact ? wxString::Format("-- %s used, -- %s free", unit, unit)
                              : wxString::Format("Partition: -- %s used,", unit) + wxString::Format(" -- %s available.", unit);
        usage.tooltip = usage.label;
        return usage;
    }
    const double used = static_cast<double>(usedUnits * unitSize) / divisor;
    const double free = static_cast<double>(freeUnits * unitSize) / divisor;
    const double deleted = static_cast<double>(deletedUnits * unitSize) / divisor;
    const wxString deletedPart = wxString::Format(" (of which %.1f %s deleted)", deleted, unit);
    // Deleted units count as available in the text but keep their own share of the display. With
    // units of 1048576 bytes, 50 used, 30 free and 20 deleted read as 50.0 MB used and 50.0 MB
    // free, the tooltip adds 20.0 MB deleted, and the shares are 50, 30 and 20.
    usage.label = MemoryText(info, compact, unit, used, free + deleted, wxString());
    usage.tooltip = MemoryText(info, compact, unit, used, free + deleted, deletedPart);
    usage.freePercent = static_cast<double>(freeUnits) * 100 / static_cast<double>(total);
    usage.deletedPercent = static_cast<double>(deletedUnits) * 100 / static_cast<double>(total);
    usage.usedPercent = static_cast<double>(usedUnits) * 100 / static_cast<double>(total);
    return usage;
}

uint64_t SPartitionUsage::FreeBytes(const SPartitionInfo& info)
{
    return (Units(info, SPartitionInfo::USAGE_FREE_BLOCKS) + Units(info, SPartitionInfo::USAGE_DELETED_BLOCKS)) *
           static_cast<uint64_t>(info.eraseBlockSize);
}

} // namespace Orsk::FileManager::View
