#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/storedfile.h"
#include "tavik/protocol/filetransfer/transfermessages.h"

namespace Sim {

class CBlockTransfer;
class CInstrumentContent;

// What the file server's requests do to the files of a partition: the place and name of a
// new file, copies and moves, swaps and renames. Each answers the status the instrument
// gives; while a file is open for reading or writing the others stay as they are, and a new
// file is only opened (the block transfer writes it).
class CFilePlacement {
public:
    // Both outlive the placement.
    CFilePlacement(CInstrumentContent& content, CBlockTransfer& blocks) : m_content(content), m_blocks(blocks) {}

    // The next created file goes to that place, whatever the request asked for.
    void PlaceNextCreateAt(SFileKey key) { m_placeNextCreate = key; }

    // placed receives the new file's place.
    int32_t Create(int32_t partition, const Tavik::Protocol::FileTransfer::CReqFileCreate& request, SFileKey& placed);
    // A location of -1 in to asks for the first free place (in its bank, or anywhere for a
    // bank of -1); to receives the place taken.
    int32_t CopyOrMove(int32_t partition, SFileKey from, SFileKey& to, bool move);
    int32_t Swap(int32_t partition, SFileKey first, SFileKey second);
    int32_t Rename(int32_t partition, SFileKey key, const std::string& name);

private:
    // Whether the name fits the partition and, where names must be unique, is not taken.
    int32_t CheckName(int32_t partition, const std::string& name, std::optional<SFileKey> renamed) const;

    CInstrumentContent& m_content;
    CBlockTransfer& m_blocks;
    std::optional<SFileKey> m_placeNextCreate;
};

} // namespace Sim
