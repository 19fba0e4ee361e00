#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::SoundLibrary {
class CSoundLibrary;
}
namespace Orsk::FileManager {
class CLocalFilePtr;
class CPartition;
class ICommandEx;
} // namespace Orsk::FileManager
namespace Orsk::FileManager::Util {
class CRestore;
}
namespace Orsk::FileManager::Feature {
class CBundleFileTree;
}

namespace Orsk::FileManager::Feature::BundleDialog {

// What each file of a bundle takes on the connected instrument as it stands: whether the
// instrument holds it already, or a file of its name that the bundle's would replace, and
// its size in the partition's blocks. Sounds the bundle leaves to the sound library are
// sized there. GUI thread only.
class CBundleNeeds {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    struct SFile {
        wxString partition;  // the first folder of its path
        int index = -1;      // the live partition's index
        // The instrument holds it as it is.
        bool held = false;
        // The instrument holds a file of its name in another form, or one whose content it
        // cannot vouch for: the bundle's takes its place where the user lets it.
        bool replaces = false;
        SFileLocation existing{-1, -1, -1};  // the instrument's file of its name
        std::uint64_t bytes = 0;             // whole blocks of its partition
        std::uint64_t existingBytes = 0;     // of the instrument's file of its name
        int bank = -1;                       // the bank its own data names; -1 none
    };

    CBundleNeeds(ICommandEx& command, Util::CRestore& restore, SoundLibrary::CSoundLibrary& library,
                 const CBundleFileTree& tree)
        : m_command(command), m_restore(restore), m_library(library), m_tree(tree)
    {
    }

    // Every file of the bundle in the tree's order; false with the reason when one cannot be
    // sized, or names a partition or a sound this instrument and library do not know (a
    // sound the library does not know has no reason).
    bool Collect(std::vector<SFile>& files, wxString& error) const;

    // A partition whose space is counted in places (programs in banks), not in bytes.
    static bool IsLocationCounted(const CPartition& partition);
    // The live partition of exactly that name, its index in index; null when there is none.
    static const CPartition* FindLive(ICommandEx& command, const wxString& name, int& index);
    // The file's size in whole blocks of the partition, with the bytes the partition adds to
    // every file; false with the file's error when it cannot be read.
    static bool GetBlockRoundedSize(const CLocalFilePtr& file, const CPartition& partition, std::uint64_t& bytes,
                                    wxString& error);
    // The same for a size the instrument reports.
    static std::uint64_t BlockRounded(std::int64_t size, const CPartition& partition);

private:
    bool LocalFile(const CPartition& partition, const CLocalFilePtr& file, const wxString& path, SFile& need,
                   wxString& error) const;
    bool LibraryFile(const CPartition& partition, const wxString& name, SFile& need, wxString& error) const;

    ICommandEx& m_command;
    Util::CRestore& m_restore;
    SoundLibrary::CSoundLibrary& m_library;
    const CBundleFileTree& m_tree;
};

} // namespace Orsk::FileManager::Feature::BundleDialog
