/*
 * Holds the source files of a bank download and works out which of them go down. A new source
 * first passes through the type and bank checks, which read the file metadata and the live
 * partition and show a box for what they refuse; Filter then derives the download and changed
 * lists from the source. The partition is looked up afresh in each step and may be gone, so every
 * step has an answer for null.
 */
#include "orsk/filemanager/feature/filelist.h"

#include <utility>

#include <wx/filename.h>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/downloadchecks.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

// Identical files in the bank being replaced are sent again: the bank is emptied first.
// A twin in another bank keeps its file out as usual.
class CCmpFile : public Util::ICmpFilesEx {
public:
    explicit CCmpFile(int bank) : m_bank(bank) {}
    // With bank 3 being replaced, a twin at a location in bank 3 is turned down as a match, while
    // one in bank 4 is accepted.
    bool Accept(const SFileLocation& location) override { return location.bank != m_bank; }

private:
    int m_bank;
};

} // namespace

CFileList::CFileList(ICommandEx& command, Prompt::IPrompt& prompt, unsigned partition)
    : m_command(command), m_prompt(prompt), m_partition(partition)
{
}

void CFileList::SetSource(const CLocalFileCollection& files)
{
    // The source is assigned before the other lists are emptied, so the argument may be a
    // reference got from GetDownload or GetChanged.
    m_source = files;
    m_download.Clear();
    m_changed.Clear();
}

void CFileList::Clear()
{
    m_source.Clear();
    m_download.Clear();
    m_changed.Clear();
}

const CPartition* CFileList::GetLive() const
{
    return std::as_const(m_command).GetPartition(static_cast<int>(m_partition));
}

void CFileList::ShowBox(const wxString& text, const wxString& title, bool error)
{
    Prompt::SMessage message;
    message.text = text;
    message.caption = title;
    message.icon = error ? Prompt::ICON_ERROR : Prompt::ICON_INFORMATION;
    m_prompt.ShowMessage(message);
}

CFileList::ECheckResult CFileList::CheckTypes()
{
    const CPartition* live = GetLive();
    // A free-form partition skips both checks below, the one for mixed kinds and the partition's
    // own.
    if (live != nullptr && live->GetProperties().HasFlag(SPartitionInfo::FLAG_FREE_FORM))
        return CHECK_OK;
    const Product::SPartition& model = Util::ModelPartition(live);
    // Mixed kinds are refused before the session is asked, so the user sees one box at most.
    if (!model.GetFlags().mixedKindsDownload && !Util::HaveSameExtension(m_source)) {
        ShowBox(wxS("The files you are trying to download are of different file types:\n ") +
                    Util::DescribeFileTypes(m_source) +
                    wxS(".\n\nPlease make sure you download one file type at a time, and try again."),
                wxS("Download Error"), false);
        return CHECK_REFUSED;
    }
    wxString text;
    if (!m_command.CheckDownload(static_cast<int>(m_partition), m_source, text)) {
        ShowBox(text, wxS("Download Error"), false);
        return CHECK_REFUSED;
    }
    return CHECK_OK;
}

bool CFileList::CheckFolders()
{
    const CPartition* live = GetLive();
    const SPartitionInfo* info = live != nullptr ? &live->GetProperties() : nullptr;
    // Without a live partition the count is 0, so every file is then expected in a folder named
    // "Unknown".
    const int bankCount = info != nullptr ? static_cast<int>(info->RealBankCount()) : 0;
    for (const CLocalFilePtr& file : m_source) {
        FileStream::EResult status = FileStream::FS_SUCCESS;
        const FileStream::CMetaData* meta = file->GetMetaData(&status);
        if (meta == nullptr || status != FileStream::FS_SUCCESS) {
            ShowBox(file->GetErrorMessage(), wxS("File Error"), true);
            return false;
        }
        // A bank the partition does not have is expected in a folder of that name.
        const int bank = meta->GetBank();
        // The range is tested before the cast, as a bank of -1 would turn into a huge index. With
        // 4 banks, 0 to 3 give the bank's name, and -1 or 4 give "Unknown".
        const wxString expected = bank >= 0 && bank < bankCount ? info->banks[static_cast<size_t>(bank)].GetName()
                                                                : wxString(wxS("Unknown"));
        const wxString folder = wxFileName(file->GetFullPath()).GetPath();
        const size_t cut = folder.find_last_of(wxFileName::GetPathSeparators());
        // Keeps the last folder only: a file in /sets/Piano yields "Piano". A path without a
        // separator is taken whole.
        const wxString folderName = cut == wxString::npos ? folder : folder.substr(cut + 1);
        if (folderName != expected)
            return false;
    }
    // Reached for an empty source too, which therefore counts as lying in bank folders.
    return true;
}

CFileList::ECheckResult CFileList::CheckBanks(SBankCheck& check)
{
    // Filled in before the early return, so the folder answer holds for partitions that are not
    // bank-bound as well.
    check.bankFolders = CheckFolders();
    check.bankLocked = false;
    check.bank = -1;
    const CPartition* live = GetLive();
    if (m_source.Size() == 0 || live == nullptr || !live->IsBankBound())
        return CHECK_OK;
    check.bankLocked = true;
    int running = -1;
    for (const CLocalFilePtr& file : m_source) {
        FileStream::EResult status = FileStream::FS_SUCCESS;
        const FileStream::CMetaData* meta = file->GetMetaData(&status);
        if (meta == nullptr || status != FileStream::FS_SUCCESS) {
            ShowBox(file->GetErrorMessage(), wxS("Download Error"), true);
            return CHECK_UNREADABLE;
        }
        const int bank = meta->GetBank();
        // Files that record no bank (-1) fit with any other. Banks -1, 2, -1, 2 pass with bank 2;
        // banks 2, 3 end in CHECK_MANY_BANKS, with check.bank left at 2.
        if (running == -1) {
            running = bank;
            check.bank = bank;
        } else if (bank != running && bank != -1) {
            return CHECK_MANY_BANKS;
        }
    }
    return CHECK_OK;
}

void CFileList::Filter(bool wholePartition, bool replace, int bank)
{
    m_download.Clear();
    m_changed.Clear();
    if (wholePartition) {
        m_download = m_source;
        return;
    }
    const CPartition* live = GetLive();
    // With no partition to compare against, nothing can be left out: the whole source goes down
    // and the changed list stays empty.
    if (live == nullptr) {
        m_download = m_source;
        return;
    }
    // The dialog shows its own texts: the comparison's summary is not used, and no
    // question is asked.
    Util::SCmpRes summary;
    if (replace) {
        CCmpFile compare(bank);
        compare.Compare(*live, m_source, m_download, m_changed, ICommand::REPLACE_CHANGED, &summary, m_prompt);
    } else {
        Util::CmpFiles(*live, m_source, m_download, m_changed, ICommand::REPLACE_CHANGED, &summary, m_prompt);
    }
}

} // namespace Orsk::FileManager::Feature
