#include "orsk/filemanager/view/fileview/panebanks.h"

#include <algorithm>

#include <wx/choice.h>
#include <wx/dcclient.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/filelistselection.h"
#include "orsk/filemanager/view/fileview/ipanehost.h"
#include "orsk/filemanager/view/fileview/spaneservices.h"
#include "orsk/filemanager/view/fileview/librarianevents.h"
#include "orsk/filemanager/view/filelistmodel/librariantexts.h"
#include "orsk/product/productbase.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/soundlibrary/catalogue.h"
#include "orsk/soundlibrary/soundlibrary.h"

namespace Orsk::FileManager::View {

CPaneBanks::CPaneBanks(IPaneHost& host, const SPaneServices& services)
    : m_host(host),
      m_services(services),
      m_choice(new wxChoice(&host.GetWindow(), kChoiceId, wxDefaultPosition, wxSize(DpiScale(200), -1), 0, nullptr, 0,
                            wxDefaultValidator, "choice"))
{
    host.GetWindow().Bind(wxEVT_CHOICE, &CPaneBanks::OnChoice, this, kChoiceId);
}

int CPaneBanks::LabelRoom() const
{
    int width = m_choice->GetSize().x;
    if (width <= 0)
        width = DpiScale(200);
    // The toolkit's drop-down arrow takes about the control's height of its width. A choice
    // on a page not shown yet has no height of its own: its best height stands in, so the
    // count is not cut off once the page appears.
    const int arrow = std::max(m_choice->GetSize().y, m_choice->GetBestSize().y);
    return width - DpiScale(24) - arrow;
}

wxString CPaneBanks::MakeChoiceLabel(const wxDC& dc, int room, const wxString& name, int count) const
{
    const wxString countText = CLibrarianTexts::CountText(count, m_host.GetFeatures().itemNoun);
    const int gap = room - dc.GetTextExtent(name).x - dc.GetTextExtent(countText).x;
    const int space = std::max(dc.GetTextExtent(" ").x, 1);
    // Whole spaces that fit: one space more would push the count under the arrow.
    const int spaces = gap > 0 ? gap / space : 0;
    return name + wxString(' ', static_cast<size_t>(spaces)) + countText;
}

void CPaneBanks::Update()
{
    const Protocol::FileTransfer::SPartitionInfo& info = m_host.GetPartitionInfo();
    const size_t banks = info.RealBankCount();
    std::vector<int32_t> libraryCategories;
    if (m_services.library != nullptr) {
        std::vector<SoundLibrary::SBankCategory> categories;
        m_services.library->GetCatalogue().GetBanks(LibraryName(), categories);
        for (const SoundLibrary::SBankCategory& category : categories)
            libraryCategories.push_back(
                static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(category.m_categoryHigh)) << 16) |
                                     static_cast<uint16_t>(category.m_categoryLow)));
    }
    m_selection.SetBanks(banks, libraryCategories);

    std::vector<int> counts(banks + 1, 0);
    for (const auto& [where, file] : m_host.GetFiles()) {
        if (where.bank >= 0 && static_cast<size_t>(where.bank) < banks)
            ++counts[static_cast<size_t>(where.bank)];
        ++counts[banks];
    }
    const std::vector<int> order = ChoiceOrder();
    if (counts != m_counts) {
        m_counts = counts;
        const int selection = m_choice->GetSelection();
        m_choice->Clear();
        if (!m_selection.HasCategories()) {
            // Measured once for the whole list: the choice's best size measures every entry
            // it holds, so measuring it for each bank grew with the square of the banks and
            // took a large part of showing an instrument's content at start.
            wxClientDC dc(m_choice);
            dc.SetFont(m_choice->GetFont());
            const int room = LabelRoom();
            for (size_t entry = 0; entry < banks; ++entry) {
                const auto bank = static_cast<size_t>(m_selection.EntryToBank(static_cast<int>(entry), order));
                m_choice->Append(MakeChoiceLabel(dc, room, info.banks[bank].GetLabel(), counts[bank]));
            }
            m_choice->Append(MakeChoiceLabel(dc, room, "All", counts[banks]));
        }
        if (selection != wxNOT_FOUND && static_cast<unsigned>(selection) < m_choice->GetCount())
            m_choice->SetSelection(selection);
    }
    const int row = m_selection.GetRow();
    if (static_cast<unsigned>(row) < m_choice->GetCount())
        m_choice->SetSelection(m_selection.BankToEntry(row, order));
}

// The choice lists the banks in the order the list sorts them: by the key the model's
// location map gives each bank, where it has one.
std::vector<int> CPaneBanks::ChoiceOrder() const
{
    std::vector<int> order(m_host.GetPartitionInfo().RealBankCount());
    for (size_t bank = 0; bank < order.size(); ++bank)
        order[bank] = static_cast<int>(bank);
    const CFileListCtrl& list = m_host.GetList();
    std::stable_sort(order.begin(), order.end(), [&list](int a, int b) { return list.MapBank(a) < list.MapBank(b); });
    return order;
}

void CPaneBanks::SelectBank(int bank)
{
    m_selection.SelectBank(bank);
    const int row = m_selection.GetRow();
    if (static_cast<unsigned>(row) < m_choice->GetCount())
        m_choice->SetSelection(m_selection.BankToEntry(row, ChoiceOrder()));
    Changed();
}

void CPaneBanks::Changed()
{
    m_host.GetList().GetSelection().DeselectAll();
    m_host.Rebuild();
    m_host.SendUpward(EVT_LIBRARIAN_BANK_CHANGED, m_selection.GetRow());
}

wxString CPaneBanks::LibraryName() const
{
    const wxString& name = m_host.GetPartitionInfo().name;
    if (name == "Samp Lib")
        return "sample";
    return name == "Piano" ? wxString("piano") : name;
}

namespace {

// A library-bank key of the models holds the category in its low half and the
// sub-category in its high half; the library names a bank by the pair the other way round.
SoundLibrary::SBankCategory FromLibraryKey(int key)
{
    const auto bits = static_cast<uint32_t>(key);
    return {wxString(), static_cast<int16_t>(bits & 0xFFFF), static_cast<int16_t>(bits >> 16)};
}

// A category id as files carry it: the category in its high half.
SoundLibrary::SBankCategory FromCategoryId(int32_t id)
{
    const auto bits = static_cast<uint32_t>(id);
    return {wxString(), static_cast<int16_t>(bits >> 16), static_cast<int16_t>(bits & 0xFFFF)};
}

// The model's groups name the bank they were asked about too: a bank listed twice would
// list its sounds twice.
void AppendOnce(std::vector<SoundLibrary::SBankCategory>& out, const SoundLibrary::SBankCategory& entry)
{
    for (const SoundLibrary::SBankCategory& listed : out)
        if (listed.m_categoryHigh == entry.m_categoryHigh && listed.m_categoryLow == entry.m_categoryLow)
            return;
    out.push_back(entry);
}

} // namespace

void CPaneBanks::GetInstruments(std::vector<SoundLibrary::SBankCategory>& out) const
{
    out.clear();
    const Product::CProductBase* product = m_host.ConnectedProduct();
    if (!m_selection.HasCategories()) {
        const int bank = m_selection.GetCurrentBank();
        if (bank == -1 || bank == -2 || product == nullptr) {
            out.push_back(FromCategoryId(-1));
            return;
        }
        const auto kind = m_host.GetPartitionInfo().name == "Samp Lib"
                              ? Product::CProductBase::LIBRARY_KIND_SAMPLE_LIBRARY
                              : Product::CProductBase::LIBRARY_KIND_OTHER;
        std::vector<int> keys;
        product->GetLibraryBanks(kind, bank, keys);
        for (const int key : keys)
            AppendOnce(out, FromLibraryKey(key));
    } else {
        // A single-bank library partition: the chosen categories, each with those the model
        // shows beside it; nothing chosen yet is every category.
        for (const int32_t id : m_selection.ChosenOrAll()) {
            AppendOnce(out, FromCategoryId(id));
            if (product == nullptr || id == -1)
                continue;
            std::vector<int> related;
            product->GetRelatedLibraryBanks(id, related);
            for (const int key : related)
                AppendOnce(out, FromLibraryKey(key));
        }
    }
    if (m_services.library == nullptr)
        return;
    std::vector<SoundLibrary::SBankCategory> named;
    m_services.library->GetCatalogue().GetBanks(LibraryName(), named);
    for (SoundLibrary::SBankCategory& entry : out)
        for (const SoundLibrary::SBankCategory& bank : named)
            if (bank.m_categoryHigh == entry.m_categoryHigh && bank.m_categoryLow == entry.m_categoryLow) {
                entry.m_name = bank.m_name;
                break;
            }
}

void CPaneBanks::OnBankSelected(int row)
{
    // The bank list tells its listeners the current bank each time it is filled again:
    // that keeps the user's selection.
    if (row == m_selection.GetRow())
        return;
    if (!m_selection.SelectCategoryRow(row)) {
        SelectBank(row);
        return;
    }
    Changed();
}

void CPaneBanks::OnChoice(wxCommandEvent&)
{
    SelectBank(m_selection.EntryToBank(m_choice->GetSelection(), ChoiceOrder()));
    if (m_host.GetWindow().IsShown())
        m_host.GetList().SetFocus();
}

} // namespace Orsk::FileManager::View
