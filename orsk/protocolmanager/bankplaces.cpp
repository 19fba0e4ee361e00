#include "orsk/protocolmanager/bankplaces.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/filenames/namechecks.h"

namespace Orsk::ProtocolManager {

void CBankPlaces::Expect(int partition, int bank, const FileManager::CLocalFileCollection& files)
{
    Clear();
    m_partition = partition;
    m_bank = bank;
    for (const FileManager::CLocalFilePtr& file : files)
        m_names.push_back(file->GetName());
}

void CBankPlaces::Clear()
{
    m_partition = -1;
    m_bank = -1;
    m_names.clear();
}

wxString CBankPlaces::TakeReport(const FileManager::ICommandEx& command)
{
    const FileManager::CPartition* live = command.GetPartition(m_partition);
    const int bank = m_bank;
    const std::vector<wxString> names = std::move(m_names);
    Clear();
    const wxString done = "Download completed successfully.";
    if (live == nullptr || bank < 0)
        return done;
    const auto& banks = live->GetInfo().banks;
    const auto label = [&](int index) {
        return index >= 0 && static_cast<size_t>(index) < live->GetInfo().RealBankCount()
                   ? "bank " + banks[static_cast<size_t>(index)].GetLabel()
                   : wxString::Format("bank %d", index + 1);
    };
    wxString elsewhere;
    for (const wxString& name : names) {
        Protocol::FileTransfer::CFile* file = nullptr;
        const bool unique = live->HasUniqueNames();
        const wxString stored = FileManager::Util::DownloadName(name, !unique);
        if (live->FindFileByName(stored, file, false) != FileManager::CPartition::PARTITION_DONE || file == nullptr ||
            file->GetBank() == bank)
            continue;
        elsewhere += wxString::Format("%s\"%s\" is in %s", elsewhere.empty() ? "" : ", ", stored,
                                      label(file->GetBank()));
    }
    if (elsewhere.empty())
        return done;
    return wxString::Format("Download completed. Not in %s: %s.", label(bank), elsewhere);
}

} // namespace Orsk::ProtocolManager
