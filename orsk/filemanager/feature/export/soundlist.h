#pragma once

#include <cstdint>

#include <wx/string.h>

class wxDateTime;
class wxOutputStream;

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

// The printable list of what one instrument partition holds: an HTML table with a row per
// file (bank, location, name, version, size, the sounds a program plays or the programs a
// sound is used by, and a remark). GUI thread only.
class CSoundList {
public:
    enum EResult : int {
        WRITTEN = 0,
        OPEN_FAILED = 1,
        WRITE_FAILED = 2,
    };

    CSoundList(ICommandEx& command, int partition) : m_command(command), m_partition(partition) {}

    // Whether the partition's list is among the exported ones (the model shows its page).
    bool IsListed() const;
    // "<model> <partition> YYYY-MM-DD.html"; a partition name that could not be a file name
    // as it stands (a "/" in it) is made into one.
    wxString GetFileName(const wxDateTime& day) const;
    // Writes the whole document; WRITE_FAILED when the stream took less than it was given.
    EResult Write(wxOutputStream& output) const;

    static wxString ResultText(int result);
    // "1.05" for 105, "99" for 99; empty for an undefined version.
    static wxString VersionText(int32_t version);
    // The space a file takes in whole blocks, in megabytes with one decimal ("0.0 MB" for a
    // byte in a 4096-byte block); empty for an unknown size.
    static wxString SizeText(int64_t size, uint32_t blockSize, uint32_t overhead);

private:
    ICommandEx& m_command;
    int m_partition;
};

} // namespace Orsk::FileManager::Feature
