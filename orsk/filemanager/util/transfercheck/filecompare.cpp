#include "orsk/filemanager/util/transfercheck/filecompare.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "orsk/filemanager/knowncontent.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/downloadstart.h"
#include "orsk/filemanager/util/transfercheck/localfilebytes.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/sameconnection.h"
#include "tavik/crc/crc32.h"
#include "tavik/protocol/filetransfer/dependencyblock.h"

namespace Orsk::FileManager::Util {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

// Whole seconds of a time; -1 for a time that cannot be read or does not fit.
int64_t Seconds(const wxDateTime& time)
{
    if (!time.IsValid())
        return -1;
    const int64_t milliseconds = time.GetValue().GetValue();
    if (milliseconds < 0 || milliseconds / 1000 >= INT_MAX)
        return -1;
    return milliseconds / 1000;
}

// What the instrument reports of its file besides the name, against the local file: a
// different kind, version or size is other content. Unless a checksum or a time the model
// compares vouches for the rest, the match stays unverified. False when the local file
// cannot be read.
bool CompareDescription(const CFile& found, const CLocalFilePtr& file, bool vouched, SCmpFileRes* result)
{
    FileStream::EResult status = FileStream::FS_SUCCESS;
    const FileStream::CMetaData* meta = file->GetMetaData(&status);
    if (status != FileStream::FS_SUCCESS || meta == nullptr) {
        result->error = file->GetErrorMessage();
        return false;
    }
    const auto known = [](int32_t value) { return value != FileStream::CMetaData::kUnknown; };
    // A file without a header of its own reads as version 0: the instrument takes its version
    // from the data, so there is nothing to compare it with.
    const bool versioned = meta->GetVersion() > 0 && known(found.GetVersion());
    const bool differs = (!found.GetType().IsEmpty() && meta->GetType() != found.GetType()) ||
                         (versioned && meta->GetVersion() != found.GetVersion()) ||
                         (known(found.GetSize()) && meta->GetSize() != found.GetSize());
    if (differs)
        result->flags |= SCmpFileRes::CONTENT_DIFFERS;
    else if (!vouched && !(result->flags & SCmpFileRes::kChanged))
        result->flags |= SCmpFileRes::UNVERIFIED;
    return true;
}

} // namespace

std::optional<std::vector<SDepSpec>> RelinkedFrom(const CPartition& partition, const CFile& found,
                                                  const CLocalFilePtr& file)
{
    return RelinkedFrom(partition, found, file, static_cast<uint32_t>(found.GetCRC()));
}

std::optional<std::vector<SDepSpec>> RelinkedFrom(const CPartition& partition, const CFile& found,
                                                  const CLocalFilePtr& file, uint32_t heldCrc)
{
    if (!partition.GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES) ||
        found.GetDependencyStatus() != CFile::DEPENDENCIES_VALID || found.GetDependencies().empty())
        return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes = ReadLocalFileBytes(file);
    if (!bytes)
        return std::nullopt;
    std::vector<uint8_t>& data = *bytes;
    std::optional<std::vector<SDepSpec>> listed = Tavik::Protocol::FileTransfer::DependenciesInData(data);
    if (!listed || !Tavik::Protocol::FileTransfer::ReplaceDependenciesInData(data, found.GetDependencies()))
        return std::nullopt;
    Tavik::CRC::CCRC32X crc;
    crc.Update(data.data(), data.size());
    if (crc.GetValue() != heldCrc)
        return std::nullopt;
    return listed;
}

namespace {

// Whether the local file, whose CRC is given, holds what the instrument's file does; a
// program the instrument relinked from it differs, and is marked so.
bool SameContent(const CPartition& partition, const CFile& found, const CLocalFilePtr& file, int32_t crc,
                 SCmpFileRes* result)
{
    if (crc == found.GetCRC())
        return true;
    if (RelinkedFrom(partition, found, file))
        result->flags |= SCmpFileRes::RELINKED;
    return false;
}

// The name the local file has on the instrument: what its file name spells, as a download
// names it.
wxString InstrumentName(const CPartition& partition, const CLocalFilePtr& file)
{
    return DownloadName(file->GetName(), !partition.HasUniqueNames());
}

} // namespace

bool GetLocalCrc(const CLocalFilePtr& file, int32_t* crc, SCmpFileRes* result)
{
    FileStream::EResult status = FileStream::FS_SUCCESS;
    FileStream::CMetaData* meta = file->GetMetaData(&status);
    if (status != 0) {
        result->error = file->GetErrorMessage();
        return false;
    }
    *crc = meta->GetCRC();
    return true;
}

namespace {

// Where a partition repeats names, the file of that name and the local file's CRC is the
// one on the instrument.
void FindSameAmongRepeats(const CPartition& partition, const CLocalFilePtr& file, int32_t crc, SCmpFileRes* result)
{
    for (auto it = partition.FilesBegin(); it != partition.FilesEnd(); ++it) {
        const CFile& candidate = *it->second;
        if (candidate.GetName() == InstrumentName(partition, file) && candidate.GetCRC() == crc) {
            result->flags |= SCmpFileRes::ON_INSTRUMENT;
            result->location = candidate.GetFileLocation();
            return;
        }
    }
}

// The local file against the bytes this program sent to the instrument's file. False when the
// local file's CRC cannot be read.
bool CompareKnown(const CKnownContent::SContent& known, const CLocalFilePtr& file, SCmpFileRes* result)
{
    int32_t crc = -1;
    if (!GetLocalCrc(file, &crc, result))
        return false;
    if (crc != known.crc)
        result->flags |= SCmpFileRes::CONTENT_DIFFERS;
    else if (known.relinkedTo)
        result->flags |= SCmpFileRes::CONTENT_DIFFERS | SCmpFileRes::RELINKED;
    else
        result->flags &= ~uint32_t(SCmpFileRes::LOCAL_OLDER | SCmpFileRes::LOCAL_NEWER | SCmpFileRes::TIME_UNKNOWN);
    return true;
}

// Where names repeat and the instrument reports no checksum, the file of that name that this
// program sent with the local file's bytes is the one on the instrument. False when the local
// file's CRC cannot be read.
bool FindKnownAmongRepeats(const CPartition& partition, const CLocalFilePtr& file, SCmpFileRes* result)
{
    int32_t crc = -1;
    for (auto it = partition.FilesBegin(); it != partition.FilesEnd(); ++it) {
        const CFile& candidate = *it->second;
        if (candidate.GetName() != InstrumentName(partition, file))
            continue;
        const std::optional<CKnownContent::SContent> known = partition.GetSync().GetKnownContent().Find(candidate);
        if (!known || known->relinkedTo)
            continue;
        if (crc == -1 && !GetLocalCrc(file, &crc, result))
            return false;
        if (known->crc == crc) {
            result->flags |= SCmpFileRes::ON_INSTRUMENT;
            result->location = candidate.GetFileLocation();
            return true;
        }
    }
    return true;
}

// Where names repeat, only a checksum (the early CRC) or what this program sent finds the
// local file among the files of its name. 0, or 2 when the local file cannot be read.
int CompareAmongRepeats(const CPartition& partition, const CLocalFilePtr& file, bool early, int32_t earlyCrc,
                        SCmpFileRes* result)
{
    if (early)
        FindSameAmongRepeats(partition, file, earlyCrc, result);
    else if (!partition.GetInfo().HasFlag(SPartitionInfo::FLAG_CRC_VALID))
        return FindKnownAmongRepeats(partition, file, result) ? 0 : 2;
    return 0;
}

// The local file's time against the instrument's file: older or newer, unless the CRCs the
// partition reports say the content is the same (crcCompared then); sameTime where the times
// are equal and known. False when the local file's CRC cannot be read.
bool CompareTimes(const CPartition& partition, const CFile& found, const CLocalFilePtr& file, SCmpFileRes* result,
                  bool& crcCompared, bool& sameTime)
{
    const int64_t local = Seconds(FileSystem::GetModificationTime(file->GetFullPath()));
    const int64_t instrument = Seconds(found.GetTime());
    sameTime = local == instrument && local != -1;
    if (local == instrument)
        return true;
    const uint32_t timeFlag = (local > instrument ? SCmpFileRes::LOCAL_NEWER : SCmpFileRes::LOCAL_OLDER) |
                              (local == -1 || instrument == -1 ? SCmpFileRes::TIME_UNKNOWN : 0u);
    result->flags |= timeFlag;
    if (!partition.GetInfo().HasFlag(SPartitionInfo::FLAG_CRC_VALID))
        return true;
    crcCompared = true;
    int32_t crc = -1;
    if (!GetLocalCrc(file, &crc, result))
        return false;
    if (SameContent(partition, found, file, crc, result))
        result->flags &= ~timeFlag;
    else
        result->flags |= SCmpFileRes::CONTENT_DIFFERS;
    return true;
}

} // namespace

int CmpFile(const CPartition& partition, const CLocalFilePtr& file, SCmpFileRes* result)
{
    if (!FileSystem::FileExists(file->GetFullPath())) {
        result->error = "Local file does not exist";
        return 1;
    }
    const SPartitionInfo& info = partition.GetInfo();
    const bool crcReported = info.HasFlag(SPartitionInfo::FLAG_CRC_VALID);
    const bool timeCompare = info.HasFlag(SPartitionInfo::FLAG_TIME_COMPARE);
    const bool locationCounted = info.HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED);

    int32_t earlyCrc = -1;
    const bool early = crcReported && !timeCompare && locationCounted;
    if (early && !GetLocalCrc(file, &earlyCrc, result))
        return 2;

    if (!partition.HasUniqueNames())
        return CompareAmongRepeats(partition, file, early, earlyCrc, result);

    CFile* found = nullptr;
    switch (partition.FindFileByName(InstrumentName(partition, file), found, false)) {
    case CPartition::PARTITION_DONE: break;
    case CPartition::PARTITION_NO_FILE: result->flags &= ~uint32_t(SCmpFileRes::ON_INSTRUMENT); return 0;
    default: result->error = "CPartition::GetFile failed"; return 2;
    }
    result->flags |= SCmpFileRes::ON_INSTRUMENT;
    result->location = found->GetFileLocation();

    // A checksum compared settles it; without one, what else the instrument reports is
    // compared below.
    bool crcCompared = early;
    bool sameTime = false;
    if (timeCompare && ModelPartition(&partition).GetFlags().compareTimes &&
        !CompareTimes(partition, *found, file, result, crcCompared, sameTime))
        return 2;
    if (early && !SameContent(partition, *found, file, earlyCrc, result))
        result->flags |= SCmpFileRes::CONTENT_DIFFERS;
    if (crcCompared)
        return 0;
    // A checksum the instrument reports outweighs equal times: two files of one name, kind and
    // size on two instruments can carry the same second and differ, and taking the
    // instrument's for the local file would leave the user's file behind under a note that
    // it is already there. Without a checksum, equal times the model compares vouch for the
    // content unless what the instrument reports of the file says otherwise.
    if (crcReported) {
        int32_t crc = -1;
        if (!GetLocalCrc(file, &crc, result))
            return 2;
        if (!SameContent(partition, *found, file, crc, result))
            result->flags |= SCmpFileRes::CONTENT_DIFFERS;
        return 0;
    }
    // Where the instrument reports no checksum, what this program sent there settles it.
    if (const std::optional<CKnownContent::SContent> known = partition.GetSync().GetKnownContent().Find(*found))
        return CompareKnown(*known, file, result) ? 0 : 2;
    return CompareDescription(*found, file, sameTime, result) ? 0 : 2;
}

namespace {

// Whether to replace the instrument's file of that name, which differs from the local one.
wxString ChangedQuestion(const CPartition& partition, const CLocalFilePtr& file, uint32_t flags)
{
    const wxString named = "The " + ModelPartition(&partition).GetItemNoun() + " " + InstrumentName(partition, file);
    if (flags & SCmpFileRes::CONTENT_DIFFERS)
        return named + " does already exist in the instrument, but its content differs.\n\n"
                       "Do you want to replace this file?";
    if (flags & SCmpFileRes::TIME_UNKNOWN)
        return named + " does already exist in instrument. It is not known which of the two is newer, and their "
                       "content may differ.\n\nDo you want to replace this file?";
    return named + " does already exist in instrument. The file you are downloading is " +
           ((flags & SCmpFileRes::LOCAL_OLDER) ? "older" : "newer") +
           " than the one in the instrument.\n\nDo you want to replace this file?";
}

} // namespace

ICommand::EResult CheckReplace(const CPartition& partition, const CLocalFilePtr& file, const wxString& title,
                               ICommand::EReplace policy, SReplaceRes* result, Prompt::IPrompt& prompt)
{
    SCmpFileRes compared;
    const int code = CmpFile(partition, file, &compared);
    result->compare = compared.flags;
    result->location = compared.location;
    result->text = compared.error;
    if (code == 1) {
        // The download itself fails on the missing file, for that file alone. It replaces
        // nothing: there is no match whose place a delete could be planned for.
        result->decision = SReplaceRes::DOWNLOAD;
        return ICommand::RESULT_SUCCESS;
    }
    if (code != 0)
        return ICommand::RESULT_LOCAL_FILE_ERROR;
    if (!(compared.flags & SCmpFileRes::ON_INSTRUMENT)) {
        result->decision = SReplaceRes::DOWNLOAD;
        return ICommand::RESULT_SUCCESS;
    }
    // A file of that name whose content cannot be known is not taken for the local file: a
    // policy that does not ask sends the local file in its place, and one that asks leaves the
    // question to the caller, who knows which files answer for which.
    const bool unknown = (compared.flags & SCmpFileRes::UNVERIFIED) && policy != ICommand::REPLACE_ASK;
    if (!(compared.flags & SCmpFileRes::kChanged) && !unknown) {
        result->decision = SReplaceRes::SKIP;
        return ICommand::RESULT_SUCCESS;
    }
    if (policy != ICommand::REPLACE_ASK) {
        result->decision = SReplaceRes::DOWNLOAD_REPLACING;
        return ICommand::RESULT_SUCCESS;
    }

    result->asked = true;
    Prompt::SMessage question;
    question.caption = title;
    question.buttons = Prompt::BUTTONS_YES_NO_CANCEL;
    question.icon = Prompt::ICON_QUESTION;
    question.noDefault = true;
    question.text = ChangedQuestion(partition, file, compared.flags);
    switch (prompt.ShowMessage(question)) {
    case Prompt::ANSWER_YES:
        result->decision = SReplaceRes::DOWNLOAD_REPLACING;
        return ICommand::RESULT_SUCCESS;
    case Prompt::ANSWER_NO:
        result->decision = SReplaceRes::SKIP;
        return ICommand::RESULT_UP_TO_DATE;
    default:
        return ICommand::RESULT_CANCELLED;
    }
}

namespace {

// Whether the instrument's file is of the local file's name and described as the local file
// is (alike then), with ON_INSTRUMENT and UNVERIFIED at its location. False, with the file's
// error message, when the local file cannot be read.
bool MatchUnverified(const CPartition& partition, const CFile& candidate, const CLocalFilePtr& file, bool& alike,
                     SCmpFileRes* result)
{
    alike = false;
    if (candidate.GetName() != InstrumentName(partition, file))
        return true;
    SCmpFileRes described;
    if (!CompareDescription(candidate, file, false, &described)) {
        result->error = described.error;
        return false;
    }
    alike = (described.flags & SCmpFileRes::UNVERIFIED) != 0;
    if (alike) {
        result->flags = SCmpFileRes::ON_INSTRUMENT | SCmpFileRes::UNVERIFIED;
        result->location = candidate.GetFileLocation();
    }
    return true;
}

} // namespace

bool FindUnverifiedRepeat(const CPartition& partition, const CLocalFilePtr& file,
                          const std::set<SFileLocation>& taken, SCmpFileRes* result)
{
    for (auto it = partition.FilesBegin(); it != partition.FilesEnd(); ++it) {
        if (taken.count(it->second->GetFileLocation()))
            continue;
        bool alike = false;
        if (!MatchUnverified(partition, *it->second, file, alike, result))
            return false;
        if (alike)
            return true;
    }
    return true;
}

bool FindUnverifiedRepeatInPlace(const CPartition& partition, const CLocalFilePtr& file, const SFileLocation& start,
                                 const std::set<SFileLocation>& taken, SCmpFileRes* result)
{
    const SPartitionInfo& info = partition.GetInfo();
    if (partition.HasUniqueNames() || info.HasFlag(SPartitionInfo::FLAG_CRC_VALID) || start.bank < 0 ||
        static_cast<size_t>(start.bank) >= info.RealBankCount())
        return true;
    const int32_t first = info.HasFlag(SPartitionInfo::FLAG_LOCATIONS_FROM_ONE) ? 1 : 0;
    const int32_t size = info.banks[static_cast<size_t>(start.bank)].size;
    for (const int32_t from : {start.location >= 0 ? start.location : first, first}) {
        for (int32_t location = std::max(from, 0); location < size; ++location) {
            const SFileLocation here{start.partition, start.bank, location};
            CFile* held = nullptr;
            if (partition.FindFileByLocation(here, held) != CPartition::PARTITION_DONE || held == nullptr)
                return true;
            if (taken.count(here))
                continue;
            bool alike = false;
            if (!MatchUnverified(partition, *held, file, alike, result))
                return false;
            if (alike)
                return true;
        }
    }
    return true;
}

namespace {

// The question about a file the instrument may hold without being able to say so: Yes
// replaces the instrument's file where names are unique or where it lies at the very place
// the download writes the local file to, and sends the local file as one more of that name
// where it lies elsewhere.
ICommand::EResult AskAboutUnverified(const CPartition& partition, const CLocalFilePtr& file, bool inPlace,
                                     SReplaceRes& replace, Prompt::IPrompt& prompt, const wxString& title = "Download")
{
    const bool another = !partition.HasUniqueNames() && !inPlace;
    const wxString noun = ModelPartition(&partition).GetItemNoun();
    const wxString name = InstrumentName(partition, file);
    Prompt::SMessage question;
    question.caption = title;
    question.buttons = Prompt::BUTTONS_YES_NO_CANCEL;
    question.icon = Prompt::ICON_QUESTION;
    question.noDefault = true;
    question.text = another ? "The instrument holds a " + noun + " " + name +
                                  " of the same kind and size. It reports no checksum for it, so it cannot tell "
                                  "whether that is the file you are downloading.\n\nDo you want to download this "
                                  "file as another " + noun + " of that name?"
                            : "The " + noun + " " + name +
                                  " does already exist in instrument. The instrument reports no checksum for it, so "
                                  "it cannot tell whether its content is that of the file you are downloading.\n\n"
                                  "Do you want to replace this file?";
    replace.asked = true;
    switch (prompt.ShowMessage(question)) {
    case Prompt::ANSWER_YES:
        replace.decision = another ? SReplaceRes::DOWNLOAD : SReplaceRes::DOWNLOAD_REPLACING;
        return ICommand::RESULT_SUCCESS;
    case Prompt::ANSWER_NO:
        replace.decision = SReplaceRes::SKIP;
        return ICommand::RESULT_UP_TO_DATE;
    default:
        return ICommand::RESULT_CANCELLED;
    }
}

} // namespace

ICommand::EResult AskReplaceUnverified(const CPartition& partition, const CLocalFilePtr& file, const wxString& title,
                                       SReplaceRes& replace, Prompt::IPrompt& prompt)
{
    return AskAboutUnverified(partition, file, true, replace, prompt, title);
}

namespace {

// Where names repeat, the file of the name, kind and size at the very place the download
// writes the local file to (inPlace then), else the first such file elsewhere that no earlier
// file of the download took; no flags when there is none. False, with the error, when the
// local file cannot be read.
bool FindRepeatFor(const CPartition& partition, const CLocalFilePtr& file, const SFileLocation& target,
                   const std::set<SFileLocation>& taken, SCmpFileRes& found, bool& inPlace)
{
    FileStream::EResult status = FileStream::FS_SUCCESS;
    const FileStream::CMetaData* meta = file->GetMetaData(&status);
    if (status != FileStream::FS_SUCCESS || meta == nullptr) {
        found.error = file->GetErrorMessage();
        return false;
    }
    if (!FindUnverifiedRepeatInPlace(partition, file, DownloadStart(target, *meta), taken, &found))
        return false;
    inPlace = (found.flags & SCmpFileRes::ON_INSTRUMENT) != 0;
    return inPlace || FindUnverifiedRepeat(partition, file, taken, &found);
}

// A match that neither a checksum nor a compared time vouches for is not taken for the local
// file unasked: the user's file would stay behind under a note that it is already there.
// Where names repeat, the instrument's files of the name are looked through for one that
// agrees in kind and size and no earlier file of the download took.
ICommand::EResult SettleUnverified(const CPartition& partition, const CLocalFilePtr& file, const SFileLocation& target,
                                   std::set<SFileLocation>& taken, SReplaceRes& replace, Prompt::IPrompt& prompt)
{
    bool inPlace = false;
    if (!partition.HasUniqueNames()) {
        if (partition.GetInfo().HasFlag(SPartitionInfo::FLAG_CRC_VALID) ||
            (replace.compare & SCmpFileRes::ON_INSTRUMENT) || !FileSystem::FileExists(file->GetFullPath()))
            return ICommand::RESULT_SUCCESS;
        SCmpFileRes found;
        if (!FindRepeatFor(partition, file, target, taken, found, inPlace)) {
            replace.text = found.error;
            return ICommand::RESULT_LOCAL_FILE_ERROR;
        }
        if (!(found.flags & SCmpFileRes::ON_INSTRUMENT))
            return ICommand::RESULT_SUCCESS;
        replace.compare = found.flags;
        replace.location = found.location;
    } else if (replace.decision != SReplaceRes::SKIP || !(replace.compare & SCmpFileRes::UNVERIFIED)) {
        return ICommand::RESULT_SUCCESS;
    }
    taken.insert(replace.location);
    return AskAboutUnverified(partition, file, inPlace, replace, prompt);
}

} // namespace

namespace {

// What became of the files not downloaded: those the instrument holds, and those the user
// chose to keep the instrument's file of, which are not the same and are not said to be.
wxString SkippedText(const wxString& noun, const CLocalFileCollection& skipped,
                     const CLocalFileCollection& declined)
{
    wxString text;
    if (skipped.Size() == 1)
        text = wxString::Format("The %s \"%s\" already exists in instrument and will not be downloaded.", noun,
                                skipped.At(0)->GetShownName());
    else if (skipped.Size() > 1)
        text = wxString::Format("%d %s%s already exist%s in instrument and will not be downloaded.",
                                static_cast<int>(skipped.Size()), noun, "s", "");
    if (declined.Size() > 0 && !text.empty())
        text += "\n";
    if (declined.Size() == 1)
        text += wxString::Format("The %s \"%s\" will not be downloaded: you chose to keep the instrument's %s of "
                                 "that name.",
                                 noun, declined.At(0)->GetShownName(), noun);
    else if (declined.Size() > 1)
        text += wxString::Format("%d %ss will not be downloaded: you chose to keep the instrument's %ss of their "
                                 "names.",
                                 static_cast<int>(declined.Size()), noun, noun);
    return text;
}

} // namespace

ICommand::EResult ICmpFilesEx::Compare(const CPartition& partition, const CLocalFileCollection& files,
                                       CLocalFileCollection& download, CLocalFileCollection& changed,
                                       ICommand::EReplace policy, SCmpRes* result, Prompt::IPrompt& prompt,
                                       const Prompt::CSameConnection* connection, const SFileLocation& target)
{
    result->message.clear();
    result->asked = false;
    CLocalFileCollection skipped;
    // Those the user chose to keep the instrument's file of: they are not the same file.
    CLocalFileCollection declined;
    const size_t downloadsBefore = download.Size();
    std::set<SFileLocation> taken;
    for (const CLocalFilePtr& file : files) {
        SReplaceRes replace;
        ICommand::EResult checked = CheckReplace(partition, file, "Download", policy, &replace, prompt);
        if (checked == ICommand::RESULT_SUCCESS && policy == ICommand::REPLACE_ASK)
            checked = SettleUnverified(partition, file, target, taken, replace, prompt);
        result->asked |= replace.asked;
        if (replace.asked && connection && !connection->Holds())
            return ICommand::RESULT_NOT_CONNECTED;
        if (checked != ICommand::RESULT_SUCCESS && checked != ICommand::RESULT_UP_TO_DATE)
            return checked;
        if (!Accept(replace.location)) {
            download.Add(file);
            continue;
        }
        if (replace.decision & SReplaceRes::DOWNLOAD)
            download.Add(file);
        else if (checked == ICommand::RESULT_UP_TO_DATE)
            declined.Add(file);
        else
            skipped.Add(file);
        // A file sent in place of one whose content could not be known may change it too.
        if ((replace.compare & SCmpFileRes::kChanged) ||
            ((replace.compare & SCmpFileRes::UNVERIFIED) && (replace.decision & SReplaceRes::DOWNLOAD)))
            changed.Add(file);
    }

    const Product::CProductBase* product = Product::GetProduct();
    const wxString noun = product ? product->GetPartition(partition.GetName()).GetItemNoun() : wxString();
    result->message = SkippedText(noun, skipped, declined);
    return download.Size() == downloadsBefore ? ICommand::RESULT_UP_TO_DATE : ICommand::RESULT_SUCCESS;
}

ICommand::EResult CmpFiles(const CPartition& partition, const CLocalFileCollection& files,
                           CLocalFileCollection& download, CLocalFileCollection& changed,
                           ICommand::EReplace policy, SCmpRes* result, Prompt::IPrompt& prompt,
                           const Prompt::CSameConnection* connection, const SFileLocation& target)
{
    class CCmpFilesEx : public ICmpFilesEx {
    public:
        bool Accept(const Protocol::FileTransfer::SFileLocation&) override { return true; }
    } every;
    return every.Compare(partition, files, download, changed, policy, result, prompt, connection, target);
}

} // namespace Orsk::FileManager::Util
