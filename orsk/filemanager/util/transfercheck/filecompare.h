#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/icommand.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "tavik/protocol/filetransfer/depspec.h"

namespace Orsk::Prompt {
class CSameConnection;
class IPrompt;
} // namespace Orsk::Prompt

namespace Orsk::Protocol::FileTransfer {
class CFile;
}

namespace Orsk::FileManager {
class CLocalFileCollection;
class CLocalFilePtr;
class CPartition;
} // namespace Orsk::FileManager

// The comparison of local files with what an instrument partition holds, so that identical
// files are not sent again and changed files replace their older copies only when the user
// agrees. GUI thread only: the questions are modal.
namespace Orsk::FileManager::Util {

// How one local file compares with the partition.
struct SCmpFileRes {
    enum EFlag : uint32_t {
        ON_INSTRUMENT = 1,  // a matching file is there, at location
        CONTENT_DIFFERS = 2,
        LOCAL_OLDER = 4,
        LOCAL_NEWER = 8,
        // Name, kind, version and size agree, but the instrument reports no checksum that
        // would tell whether the content does: it may be another file of that name.
        UNVERIFIED = 16,
        // With CONTENT_DIFFERS: a program that is the local file but for the block in its
        // data that names its sounds, as a relink on the instrument leaves it. Whether it
        // plays what the local file's program plays only the caller can tell.
        RELINKED = 32,
        // With LOCAL_OLDER or LOCAL_NEWER: the instrument or the computer does not know when
        // its file was saved, so which of the two is newer is not known.
        TIME_UNKNOWN = 64,
    };
    static constexpr uint32_t kChanged = CONTENT_DIFFERS | LOCAL_OLDER | LOCAL_NEWER;

    uint32_t flags = 0;
    Protocol::FileTransfer::SFileLocation location;
    wxString error;
};

// What to do with one local file.
struct SReplaceRes {
    enum EDecision : uint32_t {
        SKIP = 0,
        REPLACE_BIT = 1,
        DOWNLOAD = 2,
        DOWNLOAD_REPLACING = 3,
    };

    uint32_t decision = SKIP;
    uint32_t compare = 0;  // the SCmpFileRes flags
    Protocol::FileTransfer::SFileLocation location;
    wxString text;
    bool asked = false;  // the user was asked whether to replace the file
};

// The summary of a whole comparison.
struct SCmpRes {
    wxString message;  // about the files left out; empty when every file is downloaded
    bool asked = false;
};

// 0 done (the flags tell); 1 the local file does not exist; 2 its CRC or its description
// could not be read, or the partition's name lookup failed. The error text says why.
// A file of that name whose kind, version or size differs from the local file's differs in
// content, whatever the times or the partition's way of comparing say.
int CmpFile(const CPartition& partition, const CLocalFilePtr& file, SCmpFileRes* result);

// A program the instrument relinked keeps its own bytes; only the block in its data that
// names its sounds is new. When the local file's bytes, with the block the instrument's file
// names now, are what the instrument holds, the list the local file's own block names; none
// otherwise. Only a partition that keeps dependency lists has such programs, and only a list
// read from the instrument says what the block holds: without one the program counts as
// changed.
std::optional<std::vector<Tavik::Protocol::FileTransfer::SDepSpec>>
RelinkedFrom(const CPartition& partition, const Protocol::FileTransfer::CFile& found, const CLocalFilePtr& file);
// The same against the CRC of the instrument's file as the caller knows it, where the
// partition reports none and the file was read back.
std::optional<std::vector<Tavik::Protocol::FileTransfer::SDepSpec>>
RelinkedFrom(const CPartition& partition, const Protocol::FileTransfer::CFile& found, const CLocalFilePtr& file,
             uint32_t heldCrc);

// The local file's CRC; false with the file's error message when it cannot be opened.
bool GetLocalCrc(const CLocalFilePtr& file, int32_t* crc, SCmpFileRes* result);

// Decides whether the file is downloaded. With REPLACE_ASK a changed file is put to the
// user (Yes/No/Cancel under the title). 0 with the decision in result; 2 the user said No;
// 3 cancelled; 7 the file could not be read. A local file that does not exist is to be
// downloaded as a new file, so that its download fails on its own; a decision to replace
// always comes with the valid location of the file it replaces.
ICommand::EResult CheckReplace(const CPartition& partition, const CLocalFilePtr& file, const wxString& title,
                               ICommand::EReplace policy, SReplaceRes* result, Prompt::IPrompt& prompt);

// The question about the instrument's file of the local file's name (at replace.location)
// whose content cannot be known: Yes replaces it (DOWNLOAD_REPLACING), No keeps it
// (RESULT_UP_TO_DATE), anything else cancels.
ICommand::EResult AskReplaceUnverified(const CPartition& partition, const CLocalFilePtr& file, const wxString& title,
                                       SReplaceRes& replace, Prompt::IPrompt& prompt);

// Where a partition repeats names and reports no checksums, a file of the local file's name
// whose kind, version and size agree may be the local file, or another of that name: which,
// cannot be told. The first such file not among those taken, with ON_INSTRUMENT and
// UNVERIFIED at its location; no flags when there is none. False, with the file's error
// message, when the local file cannot be read.
bool FindUnverifiedRepeat(const CPartition& partition, const CLocalFilePtr& file,
                          const std::set<Protocol::FileTransfer::SFileLocation>& taken, SCmpFileRes* result);
// The same where a download writes the local file to the place of such a file, taking it for
// the file's own: walking the bank of the download's start from the start location, then
// from the bank's first, past files of other names and files of the name that differ or are
// among those taken, the first place that holds one. No flags where a free place comes
// first, or where the partition keeps one file of a name or reports checksums.
bool FindUnverifiedRepeatInPlace(const CPartition& partition, const CLocalFilePtr& file,
                                 const Protocol::FileTransfer::SFileLocation& start,
                                 const std::set<Protocol::FileTransfer::SFileLocation>& taken, SCmpFileRes* result);

// Sorts a collection into files to download and changed files, leaving out identical ones.
// With REPLACE_ASK, a file the instrument may hold but cannot vouch for, for want of a
// checksum, is put to the user too rather than taken for the local file: where names are
// unique, Yes replaces the instrument's file; where they repeat, Yes replaces the one a
// download into the target writes the local file in place of (as a download replacing
// same-named files does), and otherwise sends the local file as another file of that name.
// Each instrument file answers for one local file at most.
// The strategy decides which matches count: a file whose match is not accepted is
// downloaded whatever it is.
class ICmpFilesEx {
public:
    virtual ~ICmpFilesEx() = default;
    virtual bool Accept(const Protocol::FileTransfer::SFileLocation& match) = 0;

    // 0 when something is to be downloaded, 2 when nothing is, else the first failure of
    // CheckReplace (3 or 7). The output collections are appended to. With a connection, each
    // answer is followed by asking whether the partition's instrument is still the one
    // connected: once it is not, the partition may be gone and the later questions would
    // be about files nothing will be sent to, so the comparison ends there, not connected.
    // The target is where the files go (the partition's index in it); none names no place.
    ICommand::EResult Compare(const CPartition& partition, const CLocalFileCollection& files,
                              CLocalFileCollection& download, CLocalFileCollection& changed,
                              ICommand::EReplace policy, SCmpRes* result, Prompt::IPrompt& prompt,
                              const Prompt::CSameConnection* connection = nullptr,
                              const Protocol::FileTransfer::SFileLocation& target = {});
};

// Compare with every match accepted.
ICommand::EResult CmpFiles(const CPartition& partition, const CLocalFileCollection& files,
                           CLocalFileCollection& download, CLocalFileCollection& changed,
                           ICommand::EReplace policy, SCmpRes* result, Prompt::IPrompt& prompt,
                           const Prompt::CSameConnection* connection = nullptr,
                           const Protocol::FileTransfer::SFileLocation& target = {});

} // namespace Orsk::FileManager::Util
