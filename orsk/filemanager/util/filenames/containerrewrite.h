#pragma once

#include <wx/string.h>

namespace Orsk::FileStream {
class CMetaData;
}
namespace Orsk::Stream {
class IInput;
}

// The place a container file records (its bank and location) and the number in its inner
// header, for files that go to another place than the one they came from: files from the
// cache or a backup, and the backup conversions of the models.
namespace Orsk::FileManager::Util {

// The results of RewriteMetaData besides the open status of the file (a file-stream result).
enum ERewriteResult : int {
    REWRITE_DONE = 0,
    REWRITE_FAILED = 5,  // the rewritten copy could not be made or put in place
};

// Makes the file at path an MBIN container that records bank and location, through a copy
// beside it (a hidden name with an unforeseeable part, ending in ".temp", made exclusively)
// that replaces the file in one rename only once it is complete. 0 when
// done, and when the file already recorded both (nothing is written then); the file's open
// status when it cannot be opened (verify asks for its checksums to be checked); 3 when a
// container's payload does not match its own CRC (checked while copying, whatever verify
// says); 5 when the copy cannot be written whole or cannot take the file's place. On any
// failure the file is as it was and no ".temp" file is left. The place is compared as stored.
int RewriteMetaData(const wxString& path, int bank, int location, bool verify);
// As above, from a stream open on the file at path and the metadata it filled (the place
// as the opener's converter gave it). The stream is read from its start.
int RewriteMetaData(Stream::IInput& input, const FileStream::CMetaData& meta, const wxString& path,
                    int bank, int location);

// The metadata of the file at path as stored (no model maps its place); 0 or the file's open
// status.
int ReadStoredMetaData(const wxString& path, FileStream::CMetaData* meta);

// The bank and location the MBIN container at path records in its own header: the place the
// file was taken from, whatever its inner header says. False when the file is no MBIN
// container or its header cannot be read; bank and location are then not written.
bool ReadContainerPlace(const wxString& path, int* bank, int* location);

// The number stored in the bank position of the inner header of a file in an MBIN or USP
// container (for pianos the piano's type, 3 for a Wurlitzer). False when the file cannot be
// opened, is raw, or has no readable inner header; value is then not written.
bool ReadStreamVersion(const wxString& path, int* value);

} // namespace Orsk::FileManager::Util
