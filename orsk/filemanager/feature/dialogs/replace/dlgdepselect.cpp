/*
 * Lists what one program depends on and lets the user pick a single entry to relink. The
 * constructor looks the program up in its partition and fills the list once; afterwards only the
 * selection changes, and it controls the OK button. The caller reads the picked row from the
 * dialog after it ends.
 */
#include "orsk/filemanager/feature/dialogs/replace/dlgdepselect.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;

CDlgDepSelect::CDlgDepSelect(wxWindow* parent, ICommandEx& command,
                             const Protocol::FileTransfer::SFileLocation& program)
    : wxDialog(parent ? parent : wxTheApp->GetTopWindow(), wxID_ANY, "Relink", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const int border = FromDIP(10);
    // May be null, which is checked before the file lookup below; the texts come from the model
    // partition.
    const CPartition* live = command.GetPartition(program.partition);
    const Product::SPartition& model = Util::ModelPartition(live);
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_header = new wxStaticText(this, ID_HEADER, "Select " + model.GetItemNoun() + " to relink:");
    top->Add(m_header, 0, wxLEFT | wxRIGHT | wxTOP, border);
    m_list = new wxListBox(this, ID_DEPENDENCIES, wxDefaultPosition, FromDIP(wxSize(400, 133)));
    top->Add(m_list, 1, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, border);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    m_ok = new wxButton(this, wxID_OK, "OK");
    // Stays disabled until OnSelected sees a row, so OK cannot be pressed without a selection.
    m_ok->Disable();
    buttons->Add(m_ok, 0, wxALL, border);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxTOP | wxBOTTOM | wxRIGHT, border);
    top->Add(buttons, 0, wxEXPAND);

    CFile* file = nullptr;
    // If the partition or the file is not found, the list stays empty and the header keeps its
    // general wording, which leaves Cancel as the way out.
    if (live != nullptr && live->FindFileByLocation(program, file) == CPartition::PARTITION_DONE && file != nullptr) {
        // One row per dependency, in the file's order and unsorted, so a row number is also the
        // position in GetDependencies.
        for (const auto& entry : file->GetDependencies()) {
            const wxString noun = Util::ModelPartition(command, entry.partition).GetItemNoun();
            m_list->Append(Util::CDepInfo(command, entry, live->GetName(), noun).GetText());
        }
        const unsigned count = m_list->GetCount();
        // The count selects the noun's form: 1 takes the singular, while 0 or 3 take the plural.
        m_header->SetLabel(wxString::Format("This %s uses %u %s. Select which one to relink.", model.GetItemNoun(),
                                            count, count == 1 ? model.GetNouns().ShownSingular() : model.GetNouns().ShownPlural()));
    }
    SetSizerAndFit(top);
    Bind(wxEVT_LISTBOX, &CDlgDepSelect::OnSelected, this, ID_DEPENDENCIES);
    Centre();
}

int CDlgDepSelect::GetSelectedRow() const
{
    return m_list->GetSelection();
}

unsigned CDlgDepSelect::GetRowCount() const
{
    return m_list->GetCount();
}

void CDlgDepSelect::OnSelected(wxCommandEvent&)
{
    m_ok->Enable(m_list->GetSelection() != wxNOT_FOUND);
}

} // namespace Orsk::FileManager::Feature
