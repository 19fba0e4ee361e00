#pragma once

#include <wx/string.h>

namespace Orsk::Protocol::FileTransfer {
class CFile;
}
namespace Orsk::FileManager {
class CPartition;
}

namespace Orsk::FileManager::Util {

// Whether a file the instrument holds is a file of the computer, as far as it can be known.
enum ESameSound : int {
    SOUND_SAME = 0,
    SOUND_OTHER = 1,
    SOUND_UNKNOWN = 2,  // neither a checksum nor what this program sent tells; only the user can
};

// The one decision of "the same sound" behind the library's marks, the restore of missing
// sounds and every comparison of a download (CmpFile): the checksum where the instrument
// reports one; otherwise the bytes this program sent to the place, or the file it sent them
// from. A name, kind and size alone never make the instrument's file the computer's.
// path: the file on the computer; it need not exist (a library file not fetched yet), which
// only what this program sent from that path can then answer for. GUI thread only.
ESameSound CompareHeldFile(const CPartition& live, const Protocol::FileTransfer::CFile& held, const wxString& path);

} // namespace Orsk::FileManager::Util
