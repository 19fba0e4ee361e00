#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::Protocol::FileTransfer {
class CFile;
}
namespace Orsk::FileManager {
class CPartition;
}

namespace Orsk::SoundLibrary {

class CCachedFiles;
class CCatalogue;
class IManagerSource;
struct SDownloadStatus;

// Identification of sounds by name or id, and matching of library files with the connected
// instrument's files. The instrument is the one of the library's manager at the time of the
// call; without one nothing is on it. Its own lock guards the partitions learned for
// extensions.
class CSoundMatcher {
public:
    // The results of identification.
    enum EIdentify : int {
        IDENTIFIED = 0,
        UNKNOWN_ID = 1,       // the id is in neither name table
        NOT_IN_LIBRARY = 2,   // the name is known, no library file matches it
        NOT_SUPPORTED = 3,    // the library has it, for no version the product takes
    };

    CSoundMatcher(const CCatalogue& catalogue, const CCachedFiles& cached, const IManagerSource& manager);

    CSoundMatcher(const CSoundMatcher&) = delete;
    CSoundMatcher& operator=(const CSoundMatcher&) = delete;

    // The library file, usable on the product, of the sound with that id; name receives the
    // library file's name without extension (IDENTIFIED) or the known name.
    EIdentify IdentifyHash(wxString& name, std::uint32_t id, int productId) const;
    // IdentifyHash; outId is the hash of the identified file's name, else the given id.
    EIdentify IdentifySound(std::uint32_t& outId, std::uint32_t id, int productId, wxString& name) const;
    EIdentify IdentifySoundByName(wxString& outName, const wxString& name, int productId) const;
    // The live partition that takes the file: pianos and samples by the model's partition
    // kind, other extensions as learned from dropped files; -1 when none.
    int GetPartitionForFile(const wxString& fileName) const;
    // A dropped file of the extension (without the point) went into the partition.
    void LearnPartition(const wxString& extension, int partition);
    // The instrument's file of the URL's name in its partition that is known to be the library
    // file (see Util::CompareHeldFile): a file of that name that is another sound, or one
    // whose content cannot be told, is not it. Null without an instrument.
    const Protocol::FileTransfer::CFile* FindOnInstrument(const wxString& url) const;
    // The instrument's file of a download list entry, a transfer of this program's: by its
    // URL's name, and a file dropped from the computer by the name its content gives it as
    // well.
    const Protocol::FileTransfer::CFile* FindEntryOnInstrument(const SDownloadStatus& entry) const;
    bool IsOnInstrument(const wxString& url) const { return FindOnInstrument(url) != nullptr; }
    // Whether the instrument holds an older version of the URL's sound.
    bool IsNewerThanInstrument(const wxString& url) const;
    // The name of the connected instrument's file at the location; empty when there is none.
    wxString NameOnInstrument(const Protocol::FileTransfer::SFileLocation& location) const;

    // A library file chosen for the instrument that cannot go there beside another one chosen
    // with it: both have one name on the instrument, whose partition keeps one file of a name.
    struct SNamesake {
        wxString url;   // the file left out
        wxString kept;  // the chosen file of that name that goes there, or stays there
        int partition = -1;
    };
    // Of the library files chosen to go to the instrument together, in the order chosen, those
    // left out. Sending two sounds of one name from two library folders would keep only the
    // last one sent, and every later transfer of both would send them again, each in place
    // of the other. The one the instrument is known to hold already stays, else the first
    // chosen goes; a partition that takes repeated names keeps them all.
    std::vector<SNamesake> FindNamesakes(const std::vector<wxString>& urls) const;

private:
    // The partition of the URL's file and the name the file has there, where that partition
    // keeps one file of a name; none otherwise.
    std::optional<std::pair<int, wxString>> UniqueName(const wxString& url) const;
    // The instrument's file of the URL's name, whatever it holds, and its partition.
    const Protocol::FileTransfer::CFile* FindByName(const wxString& url,
                                                    const FileManager::CPartition** where = nullptr) const;

    const CCatalogue& m_catalogue;
    const CCachedFiles& m_cached;
    const IManagerSource& m_manager;
    mutable std::mutex m_mutex;
    // The partition that took each extension of a dropped file (without the point).
    std::map<wxString, int> m_extensionPartitions;
};

} // namespace Orsk::SoundLibrary
