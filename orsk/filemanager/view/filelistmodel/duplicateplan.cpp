/*
 * Picks free places for copies in a single walk round the partition, starting after the last entry
 * of the selection and wrapping from the last bank to bank 0. It only reads the file map, so the
 * caller has to compare the size of the result with that of the selection.
 */
#include "orsk/filemanager/view/filelistmodel/duplicateplan.h"

#include "orsk/protocol/filetransfer/filemap.h"

namespace Orsk::FileManager::View {

using Protocol::FileTransfer::SFileLocation;

std::vector<SFileLocation> FindDuplicateDestinations(const std::vector<SFileLocation>& selection,
                                                     const std::vector<uint32_t>& bankSizes,
                                                     const Protocol::FileTransfer::CFileMap& files)
{
    std::vector<SFileLocation> destinations;
    if (selection.empty() || bankSizes.empty())
        return destinations;
    const SFileLocation start = selection.back();
    // Every location of every bank once, starting after the last selected one.
    uint64_t total = 0;
    for (const uint32_t size : bankSizes)
        total += size;
    // A bank outside the layout starts the walk in bank 0.
    int32_t bank = start.bank < 0 || static_cast<size_t>(start.bank) >= bankSizes.size() ? 0 : start.bank;
    int64_t location = start.location;
    // With two banks of 4 and a start at bank 1, location 2, the walk tries location 3, then bank
    // 0 from 0 to 3, then bank 1 from 0 to 2: eight steps, the start itself last.
    for (uint64_t step = 0; step < total && destinations.size() < selection.size(); ++step) {
        ++location;
        // Moves on to the next bank that has locations, passing over empty ones. It ends because
        // the outer loop runs only when total is above 0, so at least one such bank exists.
        while (location >= static_cast<int64_t>(bankSizes[static_cast<size_t>(bank)])) {
            location = 0;
            bank = static_cast<size_t>(bank) + 1 < bankSizes.size() ? bank + 1 : 0;
            if (bankSizes[static_cast<size_t>(bank)] > 0)
                break;
        }
        const SFileLocation candidate(start.partition, bank, static_cast<int32_t>(location));
        if (files.Find(candidate) == nullptr)
            destinations.push_back(candidate);
    }
    return destinations;
}

} // namespace Orsk::FileManager::View
