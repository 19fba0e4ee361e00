/*
 * Decides whether a file on the instrument and one on the computer hold the same sound. The record
 * of what was sent is looked up first; it settles the matter alone when the path has no file,
 * otherwise CmpFile compares the two and its flags are read from the firmest evidence to the
 * weakest.
 */
#include "orsk/filemanager/util/transfercheck/samesound.h"

#include <optional>

#include "orsk/filemanager/knowncontent.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

namespace Orsk::FileManager::Util {

ESameSound CompareHeldFile(const CPartition& live, const Protocol::FileTransfer::CFile& held, const wxString& path)
{
    const std::optional<CKnownContent::SContent> known = live.GetSync().GetKnownContent().Find(held);
    if (path.empty() || !FileSystem::FileExists(path)) {
        if (!known || path.empty())
            return SOUND_UNKNOWN;
        // Without a file to compare, the record must name this very path and not be relinked.
        return known->source == path && !known->relinkedTo ? SOUND_SAME : SOUND_OTHER;
    }
    SCmpFileRes compared;
    if (CmpFile(live, CLocalFile::Create(path), &compared) != 0)
        return SOUND_UNKNOWN;
    // Where names repeat, only a checksum or what was sent finds the file among those of its
    // name; without either, nothing is found and nothing is known.
    if (!(compared.flags & SCmpFileRes::ON_INSTRUMENT) || compared.location != held.GetFileLocation())
        return live.GetInfo().HasFlag(Protocol::FileTransfer::SPartitionInfo::FLAG_CRC_VALID) || known
                   ? SOUND_OTHER
                   : SOUND_UNKNOWN;
    // Tested before the doubtful flags, so a proven difference is reported as other even when
    // something else is unverified.
    if (compared.flags & SCmpFileRes::CONTENT_DIFFERS)
        return SOUND_OTHER;
    if (compared.flags & (SCmpFileRes::kChanged | SCmpFileRes::UNVERIFIED))
        return SOUND_UNKNOWN;
    return SOUND_SAME;
}

} // namespace Orsk::FileManager::Util
