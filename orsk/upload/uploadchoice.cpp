/*
 * Holds the state and the texts of the upload dialog apart from any window. Setup copies the
 * selection and builds three lists with one element per real bank, so that a single index,
 * m_entry, addresses the label, the bank to upload and its file count. The setters keep that index
 * in range and fall back to the bank source when nothing is selected; GetCount and CanUpload then
 * answer from the stored numbers.
 */
#include "orsk/upload/uploadchoice.h"

#include "orsk/filemanager/bankrow.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/spartition.h"
#include "orsk/util/util.h"

namespace Orsk::Upload {

CUploadChoice::CUploadChoice(EUploadMode mode, const wxString& itemNoun, const wxString& usedNoun,
                             const wxString& titleStem, bool withDependencies)
    : m_mode(mode),
      m_itemNoun(itemNoun),
      m_usedNoun(usedNoun),
      m_titleStem(Util::ToTitleCase(titleStem)),
      m_withDependencies(withDependencies)
{
}

wxString CUploadChoice::GetTitle() const { return m_titleStem + " Upload"; }

// The item noun is passed in the singular and gets its "s" here, while the used noun is inserted
// as it stands: "program", "sounds" and "Program Bundle" give "one or more programs and their used
// sounds to a Program Bundle."
wxString CUploadChoice::GetHeader() const
{
    const wxString items = "This will upload one or more " + m_itemNoun + "s";
    if (m_mode == UPLOAD_TO_FILES)
        return items + " from the instrument.\n\nIf source is set to Bank, the " + m_itemNoun +
               "s will be put in a folder with the same name as the source bank.";
    if (m_withDependencies)
        return items + " and their used " + m_usedNoun + " to a " + m_titleStem + ".";
    return items + " to a " + m_titleStem + ".";
}

FileManager::View::EIcon CUploadChoice::GetIcon(const Product::SPartition& model) const
{
    return m_mode == UPLOAD_TO_FILES ? model.GetIcon() : FileManager::View::ICON_BUNDLE;
}

void CUploadChoice::Setup(const Product::SPartition& model, const FileManager::CPartition& live,
                          const std::vector<Protocol::FileTransfer::SFileLocation>& selection, int currentBank)
{
    m_selection = selection;
    m_entries.clear();
    m_selectedBankCounts.clear();
    m_selectedBanks.clear();
    const std::size_t banks = live.GetInfo().RealBankCount();
    for (std::size_t i = 0; i < banks; ++i) {
        SEntry entry;
        entry.bank = static_cast<int>(model.MapLocation(static_cast<uint32_t>(i)));
        entry.count = FileManager::CountFilesInBank(live, entry.bank);
        entry.label = FileManager::BankRowText(live, entry.bank, m_itemNoun);
        m_entries.push_back(entry);
        // The label goes through MapLocation and the upload through UnmapLocation. The two may
        // name different banks, so each gets its own file count.
        const int selected = model.UnmapLocation(static_cast<int32_t>(i));
        m_selectedBanks.push_back(selected);
        m_selectedBankCounts.push_back(FileManager::CountFilesInBank(live, selected));
    }
    // With 4 banks, a currentBank of 2 is kept, while -1 or 4 gives entry 0.
    m_entry = currentBank >= 0 && static_cast<std::size_t>(currentBank) < banks ? currentBank : 0;
    m_bankSource = m_selection.empty();
}

void CUploadChoice::SetEntry(int entry)
{
    if (entry >= 0 && static_cast<std::size_t>(entry) < m_entries.size())
        m_entry = entry;
}

void CUploadChoice::SetBankSource(bool bank) { m_bankSource = bank || m_selection.empty(); }

wxString CUploadChoice::GetSelectionLabel() const
{
    return wxString::Format("Selection (%s)", Counted(m_selection.size()));
}

int CUploadChoice::GetSelectedBank() const
{
    return static_cast<std::size_t>(m_entry) < m_selectedBanks.size() ? m_selectedBanks[m_entry] : m_entry;
}

// Before Setup the lists are empty, so the count is 0 and CanUpload refuses.
std::size_t CUploadChoice::GetCount() const
{
    if (!m_bankSource)
        return m_selection.size();
    return static_cast<std::size_t>(m_entry) < m_selectedBankCounts.size() ? m_selectedBankCounts[m_entry] : 0;
}

wxString CUploadChoice::Counted(std::size_t count) const
{
    return wxString::Format("%zu %s%s", count, m_itemNoun, count == 1 ? "" : "s");
}

} // namespace Orsk::Upload
