#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {

// Where downloaded files go. -1 in a field of the location means "not given"; bank -2
// means every bank of the partition where a command allows it.
struct SDownloadTarget {
    static constexpr int32_t kEveryBank = -2;

    Protocol::FileTransfer::SFileLocation location;
    // Non-zero: a file may go into another bank than the one given when that bank is full.
    int32_t anyBank = 0;
    // The files' names are ones an instrument gave them (a backup's files going back): the
    // warning about letters beyond ASCII, advice for files got from elsewhere, is not asked.
    bool namesFromInstrument = false;
    // The partitions the programs' entries name, by their numbers on the instrument the files
    // were taken from (a backup's); the entries are renumbered to this instrument's partitions
    // of those names. Empty: as the model's programs number them.
    std::vector<wxString> numberedPartitions;
    // The instrument is listed again once the download has ended, and a difference from what
    // it must hold (a bank's files added to it) fails the download.
    bool checkedEnd = false;

    SDownloadTarget() = default;
    explicit SDownloadTarget(const Protocol::FileTransfer::SFileLocation& where, int32_t anyBank_ = 0)
        : location(where), anyBank(anyBank_)
    {
    }
};

} // namespace Orsk::FileManager
