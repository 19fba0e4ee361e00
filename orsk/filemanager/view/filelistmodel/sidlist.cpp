/*
 * Turns a dragged set of file locations into bytes and back, and tests the result against a
 * partition. On the receiving side Decode comes first and CheckAgainst next: the first proves only
 * that the bytes hold together, the second that the places they name exist. Both work on the
 * partition and locations kept in the object.
 */
#include "orsk/filemanager/view/filelistmodel/sidlist.h"

#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"

namespace Orsk::FileManager::View {

void SIDList::Add(int32_t bank, int32_t location)
{
    locations.emplace_back(partition, bank, location);
}

void SIDList::Encode(uint8_t* buffer) const
{
    // The stream is sized in bits: two files make 8 * 2 + 8 = 24 bytes, so 192.
    Tavik::CBitStreamO out(buffer, static_cast<uint32_t>(EncodedSize() * 8));
    out.WriteU32(static_cast<uint32_t>(partition));
    out.WriteU32(static_cast<uint32_t>(locations.size()));
    for (const SFileLocation& where : locations) {
        out.WriteU32(static_cast<uint32_t>(where.bank));
        out.WriteU32(static_cast<uint32_t>(where.location));
    }
}

std::vector<uint8_t> SIDList::Encode() const
{
    std::vector<uint8_t> bytes(EncodedSize());
    Encode(bytes.data());
    return bytes;
}

SIDList::EDecodeResult SIDList::Decode(const void* data, size_t length)
{
    // Emptied ahead of the checks, so that a refused decode leaves no locations of an earlier one
    // behind.
    locations.clear();
    if (length < 8)
        return DECODE_TOO_SHORT;
    const auto* bytes = static_cast<const uint8_t*>(data);
    Tavik::CBitStreamI head(bytes, 64);
    partition = head.ReadInt32();
    const int64_t count = head.ReadInt32();
    if (count < 0)
        return DECODE_NEGATIVE_COUNT;
    // 24 to 31 bytes fit a count of 2 (24 / 8 = 3 = 2 + 1), 32 do not. This binds the count to the
    // data at hand, so the reserve and the reads below stay within it.
    if (static_cast<uint64_t>(length / 8) != static_cast<uint64_t>(count) + 1)
        return DECODE_LENGTH_MISMATCH;
    locations.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        // The pairs begin after the 8-byte head: for i = 2 the read starts at byte 24.
        Tavik::CBitStreamI pair(bytes + 8 + 8 * i, 64);
        const int32_t bank = pair.ReadInt32();
        const int32_t location = pair.ReadInt32();
        locations.emplace_back(partition, bank, location);
    }
    return DECODE_OK;
}

bool SIDList::CheckAgainst(const Protocol::FileTransfer::SPartitionInfo& info) const
{
    if (partition != info.index)
        return false;
    const size_t bankCount = info.RealBankCount();
    // With no locations the loop is skipped and the partition alone decides.
    for (const SFileLocation& where : locations) {
        // The bank has to pass before it is used as an index below.
        if (where.bank < 0 || static_cast<size_t>(where.bank) >= bankCount)
            return false;
        if (where.location < 0 || where.location >= info.banks[static_cast<size_t>(where.bank)].size)
            return false;
    }
    return true;
}

wxString SIDList::GetResultText(EDecodeResult result)
{
    switch (result) {
    case DECODE_OK:
        return "Success";
    case DECODE_TOO_SHORT:
        return "The dragged data is too short";
    case DECODE_NEGATIVE_COUNT:
        return "The dragged data holds a negative count";
    case DECODE_LENGTH_MISMATCH:
        return "The dragged data's length does not match its count";
    }
    return "Unknown result";
}

} // namespace Orsk::FileManager::View
