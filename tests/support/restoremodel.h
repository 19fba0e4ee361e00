#pragma once

// An instrument partition in memory that carries out a restore plan as the instrument does
// and refuses what the instrument refuses: a delete of an empty place, a swap or move the
// partition does not allow, a file put on a place that is taken or that the partition does
// not have, a name taken where names are unique, a download without room. Header-only, so
// that the tests, the benchmarks and the fuzz targets share it.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "orsk/filemanager/feature/restore/restoreplan.h"

namespace Sorvel::Test {

class CPartitionModel {
public:
    using CRestorePlan = Orsk::FileManager::Feature::CRestorePlan;
    using SFile = CRestorePlan::SFile;
    using Place = std::pair<int32_t, int32_t>;

    struct SLayout {
        std::vector<int32_t> banks;  // the locations of each bank
        bool uniqueNames = true;
        CRestorePlan::EMoves moves = CRestorePlan::MOVES_ANYWHERE;
        bool crcReported = true;     // the instrument reports its files' CRCs
        bool timesCompared = false;  // the partition compares files by time
    };

    // files: what the partition truly holds (a file's CRC names its content, whether the
    // instrument reports it or not).
    CPartitionModel(SLayout layout, const std::vector<SFile>& files, uint64_t freeBlocks)
        : m_layout(std::move(layout)), m_free(freeBlocks)
    {
        for (const SFile& file : files)
            m_files[PlaceOf(file)] = file;
    }

    const SLayout& Layout() const { return m_layout; }
    uint64_t FreeBlocks() const { return m_free; }

    // The partition as the plan is told it.
    CRestorePlan::SPartition PlanPartition() const
    {
        return {m_layout.moves, m_layout.uniqueNames, m_free, m_layout.banks};
    }

    // The files of the bank.
    size_t CountIn(int32_t bank) const
    {
        return static_cast<size_t>(std::count_if(m_files.begin(), m_files.end(),
                                                 [&](const auto& held) { return held.first.first == bank; }));
    }
    // Where the partition holds a file of that name and content; none where it holds none.
    std::optional<Place> Find(const SFile& file) const
    {
        for (const auto& [place, held] : m_files)
            if (Same(held, file))
                return place;
        return std::nullopt;
    }

    // The files as the instrument lists them: without a CRC where it reports none, without a
    // time where the partition does not compare times.
    std::vector<SFile> Listing() const
    {
        std::vector<SFile> listed;
        for (const auto& [place, file] : m_files)
            listed.push_back(Reported(file, m_layout.crcReported));
        return listed;
    }

    // An archive's files as the restore reads them: the CRC is the local file's own.
    std::vector<SFile> ArchiveListing(const std::vector<SFile>& archive) const
    {
        std::vector<SFile> listed;
        for (const SFile& file : archive)
            listed.push_back(Reported(file, true));
        return listed;
    }

    // Carries out the plan's commands in order: empty when every one went through, else the
    // first refusal, after which nothing more is done.
    std::string Run(const CRestorePlan& plan)
    {
        for (const CRestorePlan::SCommand& command : plan.GetCommands()) {
            const std::string refused = Run(command);
            if (!refused.empty())
                return refused;
        }
        return {};
    }

    // Empty when the partition holds exactly the archive: every file with a place there,
    // every file without one anywhere in its bank (or anywhere) but on a place another file
    // records, and nothing else; else the first difference.
    std::string Differences(const std::vector<SFile>& archive) const
    {
        std::set<Place> recorded;
        for (const SFile& file : archive)
            if (Whole(file))
                recorded.insert(PlaceOf(file));
        std::set<Place> matched;
        for (const SFile& file : archive) {
            if (Whole(file)) {
                const auto there = m_files.find(PlaceOf(file));
                if (there == m_files.end() || !Same(there->second, file))
                    return Describe(file) + " is not at its place";
                matched.insert(PlaceOf(file));
                continue;
            }
            bool found = false;
            for (const auto& [place, held] : m_files)
                if (!found && !matched.count(place) && !recorded.count(place) && Same(held, file) &&
                    (file.location.bank < 0 || place.first == file.location.bank)) {
                    matched.insert(place);
                    found = true;
                }
            if (!found)
                return Describe(file) + " is not in its bank";
        }
        for (const auto& [place, held] : m_files)
            if (!matched.count(place))
                return Describe(held) + " is not in the archive";
        return {};
    }

    static std::string Describe(const SFile& file)
    {
        return "\"" + file.name.ToStdString() + "\" (content " + std::to_string(file.crc) + ") at " +
               std::to_string(file.location.bank) + "/" + std::to_string(file.location.location);
    }

private:
    static Place PlaceOf(const SFile& file) { return {file.location.bank, file.location.location}; }
    static bool Whole(const SFile& file) { return file.location.bank >= 0 && file.location.location >= 0; }
    static bool Same(const SFile& a, const SFile& b)
    {
        return a.name == b.name && a.crc == b.crc && a.size == b.size;
    }

    SFile Reported(SFile file, bool crc) const
    {
        if (!crc)
            file.crc = CRestorePlan::kUnknownCrc;
        if (!m_layout.timesCompared)
            file.time = CRestorePlan::kUnknown;
        return file;
    }

    static std::string At(const Place& place)
    {
        return std::to_string(place.first) + "/" + std::to_string(place.second);
    }

    bool Exists(const Place& place) const
    {
        return place.first >= 0 && static_cast<size_t>(place.first) < m_layout.banks.size() && place.second >= 0 &&
               place.second < m_layout.banks[static_cast<size_t>(place.first)];
    }

    std::string CheckMove(const Place& from, const Place& to) const
    {
        if (m_layout.moves == CRestorePlan::MOVES_NONE)
            return "a move or swap where files cannot move: " + At(from) + " to " + At(to);
        if (m_layout.moves == CRestorePlan::MOVES_IN_BANK && from.first != to.first)
            return "a move or swap across banks: " + At(from) + " to " + At(to);
        if (!Exists(to))
            return "a move or swap to a place the partition does not have: " + At(to);
        return {};
    }

    // The first free place in the bank, or in any bank from the first.
    bool FindFree(int32_t bank, Place& place) const
    {
        for (size_t b = 0; b < m_layout.banks.size(); ++b) {
            if (bank >= 0 && static_cast<int32_t>(b) != bank)
                continue;
            for (int32_t l = 0; l < m_layout.banks[b]; ++l)
                if (!m_files.count({static_cast<int32_t>(b), l})) {
                    place = {static_cast<int32_t>(b), l};
                    return true;
                }
        }
        return false;
    }

    std::string Run(const CRestorePlan::SCommand& command)
    {
        using SCommand = CRestorePlan::SCommand;
        switch (command.kind) {
        case SCommand::DELETE:
            for (const auto& location : command.first) {
                const auto there = m_files.find({location.bank, location.location});
                if (there == m_files.end())
                    return "a delete of an empty place " + At({location.bank, location.location});
                m_free += there->second.blocks;
                m_files.erase(there);
            }
            return {};
        case SCommand::SWAP:
        case SCommand::MOVE:
            for (size_t i = 0; i < command.first.size() && i < command.second.size(); ++i) {
                const Place from{command.first[i].bank, command.first[i].location};
                const Place to{command.second[i].bank, command.second[i].location};
                if (const std::string refused = CheckMove(from, to); !refused.empty())
                    return refused;
                if (!m_files.count(from))
                    return "a move or swap from an empty place " + At(from);
                if (command.kind == SCommand::SWAP) {
                    if (!m_files.count(to))
                        return "a swap with an empty place " + At(to);
                    std::swap(m_files[from], m_files[to]);
                    m_files[from].location = command.first[i];
                    m_files[to].location = command.second[i];
                } else {
                    if (m_files.count(to))
                        return "a move onto " + Describe(m_files[to]);
                    m_files[to] = m_files[from];
                    m_files[to].location = command.second[i];
                    m_files.erase(from);
                }
            }
            return command.first.size() == command.second.size() ? std::string() : "lists of different lengths";
        case SCommand::DOWNLOAD: {
            SFile file = command.file;
            Place place = PlaceOf(file);
            if (Whole(file)) {
                if (!Exists(place))
                    return "a download to a place the partition does not have: " + Describe(file);
                if (m_files.count(place))
                    return "a download of " + Describe(file) + " onto " + Describe(m_files[place]);
            } else if (!FindFree(file.location.bank, place)) {
                return "no free place for " + Describe(file);
            }
            if (m_layout.uniqueNames)
                for (const auto& [at, held] : m_files)
                    if (held.name == file.name)
                        return "a download of " + Describe(file) + " whose name " + Describe(held) + " holds";
            if (file.blocks > m_free)
                return "no room for " + Describe(file) + ": " + std::to_string(m_free) + " blocks free";
            m_free -= file.blocks;
            file.location.bank = place.first;
            file.location.location = place.second;
            m_files[place] = file;
            return {};
        }
        }
        return "an unknown command";
    }

    SLayout m_layout;
    uint64_t m_free;
    std::map<Place, SFile> m_files;
};

} // namespace Sorvel::Test
