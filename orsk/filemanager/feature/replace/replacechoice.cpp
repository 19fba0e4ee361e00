/*
 * Keeps the state behind the replacement dialog and derives from it what the dialog shows and
 * returns. The request fixes the mode and the partitions on offer; the position setter, Select and
 * SetLocalFile then record the user's choice. Titles, rows, messages, the enabled state and the
 * final selection are worked out afresh from that state on each call, so a dialog has to ask again
 * after a change. Partitions are held as indexes and looked up when needed, not kept as pointers.
 */
#include "orsk/filemanager/feature/replace/replacechoice.h"

#include <algorithm>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::SFileLocation;

// The offered partition starts as the request's own, even if the erase below takes it off the
// list; GetPartitionPosition then answers -1.
CReplaceChoice::CReplaceChoice(ICommandEx& command, const IReplaceDialogs::SRequest& request)
    : m_command(command), m_request(request), m_partition(request.partition)
{
    // The choice's positions are those of the partitions it names.
    std::erase_if(m_request.partitions, [&](int index) { return m_command.GetPartition(index) == nullptr; });
}

wxString CReplaceChoice::GetTitle() const
{
    return m_request.mode == IReplaceDialogs::MODE_SUBSTITUTE ? "Substitute" : "Relink";
}

wxArrayString CReplaceChoice::GetPartitionNames() const
{
    wxArrayString names;
    for (int index : m_request.partitions)
        if (const CPartition* live = m_command.GetPartition(index))
            names.Add(live->GetName());
    return names;
}

int CReplaceChoice::GetPartitionPosition() const
{
    // With partitions 2, 5 and 6 on offer and 5 current, the position is 1; a current partition
    // that is not on the list gives -1.
    const auto found = std::find(m_request.partitions.begin(), m_request.partitions.end(), m_partition);
    return found == m_request.partitions.end() ? -1 : static_cast<int>(found - m_request.partitions.begin());
}

void CReplaceChoice::SetPartitionPosition(int position)
{
    // An out-of-range position, -1 included, leaves both the partition and the chosen row as they
    // were.
    if (position < 0 || static_cast<size_t>(position) >= m_request.partitions.size())
        return;
    m_partition = m_request.partitions[static_cast<size_t>(position)];
    // The chosen row belonged to the partition being left, so it is dropped; a local file does not
    // depend on the partition and stays chosen.
    m_location = SFileLocation();
}

std::vector<CReplaceChoice::SRow> CReplaceChoice::GetRows() const
{
    std::vector<SRow> rows;
    const CPartition* live = m_command.GetPartition(m_partition);
    // A substitute takes its replacement from the computer, so it has no rows to list.
    if (live == nullptr || m_request.mode == IReplaceDialogs::MODE_SUBSTITUTE)
        return rows;
    const Product::SPartition& model = Util::ModelPartition(live);
    const auto& banks = live->GetInfo().banks;
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
        // The same location number recurs in every bank: the bank's label tells them apart.
        const int bank = it->first.bank;
        // A bank outside the real banks gets no label: with 4 real banks, bank 3 is labelled,
        // while 4 and -1 are not.
        wxString text = bank >= 0 && static_cast<size_t>(bank) < live->GetInfo().RealBankCount()
                            ? banks[static_cast<size_t>(bank)].GetLabel() + "  "
                            : wxString();
        text += model.FormatLocation(static_cast<uint32_t>(it->first.location)) + "  " + it->second->GetName();
        rows.push_back({it->first, text});
    }
    return rows;
}

void CReplaceChoice::Select(const SFileLocation& location)
{
    m_location = location;
}

void CReplaceChoice::SetLocalFile(const CLocalFilePtr& file)
{
    m_localFile = file;
}

wxString CReplaceChoice::OfferedNoun() const
{
    return Util::ModelPartition(m_command, m_partition).GetItemNoun();
}

// The disk is asked on each call, so a file deleted after it was chosen no longer counts. The null
// test has to come first because the path is read through the pointer.
bool CReplaceChoice::HasLocalFile() const
{
    return m_localFile.Get() != nullptr && FileSystem::FileExists(m_localFile->GetFullPath());
}

wxString CReplaceChoice::GetMessage() const
{
    // The request's partition words what is used now and the offered one words the replacement, as
    // the two may hold different kinds of item.
    const Product::SPartition& own = Util::ModelPartition(m_command, m_request.partition);
    const Product::SPartition& offered = Util::ModelPartition(m_command, m_partition);
    switch (m_request.mode) {
    case IReplaceDialogs::MODE_RELINK_SOUND:
        return wxString::Format("This will relink all %s using \"%s\" to use the new %s.", own.GetNouns().ShownPluralAlt(),
                                m_request.name, offered.GetItemNoun());
    case IReplaceDialogs::MODE_RELINK_DEPENDENCY:
        return wxString::Format("This will relink the selected %s to use the new %s instead of the current %s \"%s\".",
                                m_request.noun, offered.GetItemNoun(), own.GetItemNoun(), m_request.name);
    default:
        return wxString::Format("This will delete \"%s\", download a replacement %s and relink the affected %s to use "
                                "the replacement instead.",
                                m_request.name, offered.GetItemNoun(), offered.GetNouns().ShownPluralAlt());
    }
}

wxString CReplaceChoice::GetChooseText() const
{
    return "Choose new " + OfferedNoun() + ":";
}

wxString CReplaceChoice::GetFileStatus() const
{
    // A chosen file that has since vanished from the disk reads as not selected, in step with
    // IsActionEnabled.
    return HasLocalFile() ? wxString::Format("Substitute with \"%s\".", m_localFile->GetName())
                          : wxString("No file selected.");
}

bool CReplaceChoice::IsActionEnabled() const
{
    if (m_request.mode == IReplaceDialogs::MODE_SUBSTITUTE)
        return HasLocalFile();
    // Comparing partitions rejects a row that was selected for another partition than the one now
    // offered; a location of -1 means no row.
    return m_location.partition == m_partition && m_location.location != -1;
}

IReplaceDialogs::SSelection CReplaceChoice::GetSelection() const
{
    IReplaceDialogs::SSelection selection;
    selection.instrumentFile = m_request.mode != IReplaceDialogs::MODE_SUBSTITUTE;
    if (selection.instrumentFile) {
        selection.location = m_location;
    } else {
        // Only the partition is known for a substitute, so the other two parts of the location are
        // -1. Completeness is not tested here: callers check IsActionEnabled first.
        selection.location = SFileLocation(m_partition, -1, -1);
        selection.localFile = m_localFile;
    }
    return selection;
}

} // namespace Orsk::FileManager::Feature
