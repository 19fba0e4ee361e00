#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

#include "orsk/filestream/stypecode.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "tavik/protocol/filetransfer/depspec.h"

namespace Orsk::Protocol::FileTransfer {
class CFile;
}

namespace Orsk::FileManager {

// What this program knows of the bytes of the files it wrote to a partition that reports no
// checksum of its own: the CRC-32 of the bytes it sent to a place, and the file on the
// computer they came from. Without it two files of one name, kind and size could not be told
// apart, and a file of another sound would be taken for the one the user means.
// Each record holds the file as the instrument listed it right after the transfer; it answers
// only while the place holds a file of that description (a file written there by anyone
// else, or changed on the instrument where it reports times, is no longer known), and is
// dropped where the program deletes the file or changes its bytes. GUI thread only.
class CKnownContent {
public:
    using CFile = Protocol::FileTransfer::CFile;
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    struct SContent {
        int32_t crc = -1;
        wxString source;  // the full path of the file on the computer that was sent
        // The list of sounds the program was relinked to since: its bytes are those sent
        // but for the block that names its sounds.
        std::optional<std::vector<Tavik::Protocol::FileTransfer::SDepSpec>> relinkedTo;
    };

    // The file as listed after the transfer, and what was sent to its place.
    void Record(const CFile& listed, const SContent& content);
    // What is known of the file's bytes; none when the place holds another file than the
    // one recorded, or nothing was recorded.
    std::optional<SContent> Find(const CFile& file) const;

    void Forget(const SFileLocation& where) { m_records.erase(where); }
    void ForgetBank(int bank);
    void Move(const SFileLocation& from, const SFileLocation& to);
    void Swap(const SFileLocation& a, const SFileLocation& b);
    void Rename(const SFileLocation& where, const wxString& name);
    void Clear() { m_records.clear(); }

private:
    struct SRecord {
        wxString name;
        FileStream::STypeCode type;
        int32_t size = -1;
        int32_t version = -1;
        wxDateTime time;
        SContent content;
    };

    std::map<SFileLocation, SRecord> m_records;
};

} // namespace Orsk::FileManager
