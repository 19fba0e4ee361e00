#include "sim/modelprofiles.h"

#include <stdexcept>
#include <string>

#include "sim/modelpartitions.h"

namespace Sim {

namespace {

SInstrumentProfile Model(std::string_view family, uint16_t productId, uint16_t osVersion, uint16_t osBuild,
                         uint8_t fileTransferVersion, uint16_t variant, const char* productString)
{
    SInstrumentProfile profile = SInstrumentProfile::Generic(fileTransferVersion);
    profile.partitions = ModelPartitions(family);
    profile.productId = productId;
    profile.osVersion = osVersion;
    profile.osBuild = osBuild;
    profile.variant = variant;
    profile.productString = productString;
    return profile;
}

// A unit whose content layout carries a version (those of the newer families).
SInstrumentProfile WithContentVersion(SInstrumentProfile profile, uint32_t contentVersion)
{
    profile.contentVersion = contentVersion;
    return profile;
}

// A unit of a family that lacks one of the family's partitions.
SInstrumentProfile Without(SInstrumentProfile profile, std::string_view partition)
{
    std::erase_if(profile.partitions, [&](const SPartitionProfile& p) { return p.name == partition; });
    return profile;
}

// A unit whose OS takes other kinds or versions in some partitions than its family does.
SInstrumentProfile Taking(SInstrumentProfile profile,
                          const std::vector<std::pair<std::string_view, std::vector<SAcceptedKind>>>& partitions)
{
    for (const auto& [name, kinds] : partitions)
        for (SPartitionProfile& partition : profile.partitions)
            if (partition.name == name)
                partition.kinds = kinds;
    return profile;
}

// The generic unit first, then the Varro, Ostra, Merk and Tolva models.
void AddOtherProfiles(std::vector<SModelProfile>& profiles)
{
    profiles.insert(profiles.end(), {
        // A product the program does not know; served only by the generic model.
        {"generic", Model("generic", 99, 100, 1, 10, 0, "Virtual Instrument")},
        {"varro4-ftv7", Model("varro4", 36, 112, 40, 7, 0, "Ulvo Varro 4")},
        {"varro4-ftv8", Model("varro4", 36, 130, 52, 8, 0, "Ulvo Varro 4")},
        {"ostra", Model("ostra", 43, 150, 231, 8, 0, "Ulvo Ostra")},
        {"ostra2", Model("ostra2", 56, 100, 12, 10, 0, "Ulvo Ostra 2")},
        {"ostra2-73", Model("ostra2", 56, 100, 12, 10, 1, "Ulvo Ostra 2")},
        {"merk2", Model("merk2", 9, 132, 40, 5, 0, "Ulvo Merk2")},
        {"merk2d", Taking(Model("merk2", 12, 112, 30, 5, 0, "Ulvo Merk2D"),
                {{"Program", {{KindCode("um2p")}}}, {"Live", {{KindCode("um2l")}}}, {"System", {{KindCode("um2s")}}}})},
        {"varro-a1", Model("varroa1", 37, 134, 180, 8, 0, "Ulvo Varro A1")},
        {"tolva3", Model("tolva3", 58, 112, 20, 10, 0, "Ulvo Tolva 3")},
    });
}

// The Brallo models.
void AddBralloProfiles(std::vector<SModelProfile>& profiles)
{
    profiles.insert(profiles.end(), {
        {"brallo2", Model("brallo2", 33, 300, 900, 8, 1, "Ulvo Brallo 2")},
        // An early unit: older piano and sample formats, no pedal sounds or bundles.
        {"brallo2-ftv6", Taking(Without(Model("brallo2", 33, 228, 770, 6, 5, "Ulvo Brallo 2"), "Piano Pedal"),
                {{"Piano", {{KindCode("upno"), 500, 599}}}, {"Samp Lib", {{KindCode("usmp"), 0, 199}}}})},
        {"brallo3", WithContentVersion(Model("brallo3", 38, 254, 1020, 10, 4, "Ulvo Brallo 3"), 5)},
        {"brallo4", Model("brallo4", 46, 100, 30, 10, 0, "Ulvo Brallo 4")},
        // The first Brallo generation in its OS ranges; early units of a range take each
        // piano in four locations.
        {"brallo", Model("brallo", 3, 508, 120, 5, 0, "Ulvo Brallo")},
        {"brallo-preupnov5", Taking(Model("brallo", 3, 411, 90, 5, 0, "Ulvo Brallo"),
                {{"Piano", {{KindCode("upno"), 400, 499}, {KindCode("usp")}}}})},
        {"brallo-prev400", Taking(Model("brallo", 3, 350, 60, 4, 0, "Ulvo Brallo"),
                {{"Piano", {{KindCode("usp")}}}})},
        {"brallo-ex", Model("brallo", 8, 608, 150, 5, 0, "Ulvo Brallo EX")},
        {"brallo-ex-preupnov5", Taking(Model("brallo", 8, 505, 100, 5, 0, "Ulvo Brallo EX"),
                {{"Piano", {{KindCode("upno"), 400, 499}, {KindCode("usp")}}}})},
    });
}

// The Fennik models.
void AddFennikProfiles(std::vector<SModelProfile>& profiles)
{
    profiles.insert(profiles.end(), {
        {"fennik3", Model("fennik3", 7, 314, 400, 6, 1, "Ulvo Fennik 3")},
        // Before format-5 pianos and format-2 samples.
        {"fennik3-preupnov5", Taking(Model("fennik3", 7, 206, 300, 5, 2, "Ulvo Fennik 3"),
                {{"Piano", {{KindCode("upno"), 400, 499}}}, {"Samp Lib", {{KindCode("usmp"), 0, 199}}}})},
        {"fennik3hp", Taking(Model("fennik3", 11, 314, 140, 6, 3, "Ulvo Fennik 3 HP"),
                {{"Piano", {{KindCode("upno"), 500, 599}}}})},
        {"fennik4d", Model("fennik4", 35, 120, 210, 7, 1, "Ulvo Fennik 4")},
        {"fennik4-sw", Taking(Model("fennik4", 35, 118, 200, 7, 2, "Ulvo Fennik 4"),
                {{"Samp Lib", {{KindCode("usmp"), 0, 199}}}})},
        {"fennik5", Model("fennik5", 39, 150, 400, 9, 0, "Ulvo Fennik 5")},
        // A unit whose file-transfer protocol predates set lists.
        {"fennik5-ftv8", Taking(Model("fennik5", 39, 120, 300, 8, 1, "Ulvo Fennik 5"),
                {{"Piano", {{KindCode("upno"), 500, 599}}}})},
        {"fennik6", WithContentVersion(Model("fennik6", 41, 250, 607, 10, 0, "Ulvo Fennik 6"), 1)},
    });
}

// The Lunder models.
void AddLunderProfiles(std::vector<SModelProfile>& profiles)
{
    profiles.insert(profiles.end(), {
        {"lunder", Model("lunder", 32, 148, 310, 6, 0, "Ulvo Lunder")},
        {"lunder2", Model("lunder2", 34, 120, 240, 7, 3, "Ulvo Lunder 2")},
        // Before OS 1.17 build 222: format-1 samples only; a 73-key unit.
        {"lunder2-early", Taking(Model("lunder2", 34, 117, 221, 7, 0, "Ulvo Lunder 2"),
                {{"Samp Lib", {{KindCode("usmp"), 0, 199}}}})},
        {"lunder3", Taking(Model("lunder2", 40, 123, 410, 8, 0, "Ulvo Lunder 3"),
                {{"Piano", {{KindCode("upno"), 500, 599}, {KindCode("upno"), 600, 699}}}, {"Program", {{KindCode("ul3p")}}}, {"Live", {{KindCode("ul3l")}}}, {"Settings", {{KindCode("ul3s")}}}})},
        // Up to OS 1.22: format-5 pianos only.
        {"lunder3-early", Taking(Model("lunder2", 40, 122, 395, 8, 0, "Ulvo Lunder 3"),
                {{"Program", {{KindCode("ul3p")}}}, {"Live", {{KindCode("ul3l")}}}, {"Settings", {{KindCode("ul3s")}}}})},
        {"lunder4", Model("lunder4", 42, 250, 300, 8, 0, "Ulvo Lunder 4")},
        // Up to OS 1.02: format-5 pianos only.
        {"lunder4-early", Taking(Model("lunder4", 42, 102, 120, 8, 0, "Ulvo Lunder 4"),
                {{"Piano", {{KindCode("upno"), 500, 599}}}})},
        {"lunder5", Taking(Model("lunder4", 45, 100, 60, 10, 0, "Ulvo Lunder 5"),
                {{"Samp Lib", {{KindCode("usmp"), 400, 499}}}, {"Program", {{KindCode("ul5p")}}}, {"Live", {{KindCode("ul5l")}}}, {"Settings", {{KindCode("ul5t")}}}})},
        {"lunder6", Taking(Model("lunder4", 57, 100, 20, 10, 1, "Ulvo Lunder 6"),
                {{"Samp Lib", {{KindCode("usmp"), 400, 499}}}, {"Program", {{KindCode("ul6p")}}}, {"Live", {{KindCode("ul6l")}}}, {"Settings", {{KindCode("ul6t")}}}})},
    });
}

// The Dremo models.
void AddDremoProfiles(std::vector<SModelProfile>& profiles)
{
    profiles.insert(profiles.end(), {
        {"dremo", Model("dremo", 5, 214, 626, 6, 0, "Ulvo Dremo")},
        {"dremo-old-samples", Taking(Model("dremo", 5, 202, 610, 6, 0, "Ulvo Dremo"),
                {{"Samp Lib", {{KindCode("udi")}, {KindCode("usmp"), 0, 199}}}})},
        // Samples sorted into category banks: no "Transient" partition.
        {"dremo2", Without(Model("dremo2", 44, 100, 520, 8, 0, "Ulvo Dremo 2"), "Transient")},
        // The older OS builds: samples in 24 category banks, then unsorted beside a
        // "Transient" partition.
        {"dremo2-24-banks", Without(Model("dremo2", 44, 84, 400, 8, 0, "Ulvo Dremo 2"), "Transient")},
        {"dremo2-unsorted", Model("dremo2", 44, 84, 374, 8, 0, "Ulvo Dremo 2")},
    });
}

} // namespace

const std::vector<SModelProfile>& GetModelProfiles()
{
    static const std::vector<SModelProfile> profiles = [] {
        std::vector<SModelProfile> all;
        AddOtherProfiles(all);
        AddBralloProfiles(all);
        AddFennikProfiles(all);
        AddLunderProfiles(all);
        AddDremoProfiles(all);
        return all;
    }();
    return profiles;
}

const SInstrumentProfile& GetModelProfile(std::string_view key)
{
    for (const SModelProfile& model : GetModelProfiles()) {
        if (model.key == key) {
            return model.profile;
        }
    }
    throw std::out_of_range("no virtual instrument profile " + std::string(key));
}

} // namespace Sim
