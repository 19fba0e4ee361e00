/*
 * Shows one file under its partition's icon, with a list of related files and a line that counts
 * them. ShowFile sets icon and name and goes on to Update, which fills the list, reads its error
 * state and row count back, and words the summary from them. Update can also be called alone when
 * only the list has changed, since it leaves icon and name as they are.
 */
#include "orsk/filemanager/view/fileview/pnlinfo.h"

#include <algorithm>

#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/view/fileview/filelistsimple.h"

namespace Orsk::FileManager::View {

using Protocol::FileTransfer::CFile;

// Delegates first, so that the controls exist when ShowFile fills them.
CPnlInfo::CPnlInfo(wxWindow* parent, wxWindowID id, const CFile& file, ICommandEx& source,
                   const SPartitionFeatures& features)
    : CPnlInfo(parent, id)
{
    ShowFile(file, source, features);
}

CPnlInfo::CPnlInfo(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME, "panel")
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    m_icon = new wxStaticBitmap(this, wxID_ANY, wxBitmapBundle(), wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
    m_nameText = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_nameText->SetFont(GetFont().Bold());
    m_infoText = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    m_fileList = new CFileListSimple(this, wxID_ANY, wxDefaultSize,
                                     CFileListSimple::SListOptions(CFileListSimple::MODE_INFO_PANEL), GetFont());

    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    heading->Add(m_icon, 0, wxRIGHT, DpiScale(10));
    heading->Add(m_nameText, 0, wxALIGN_CENTER);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(heading, 0, wxEXPAND | wxALL, DpiScale(10));
    column->Add(m_infoText, 0, wxLEFT | wxRIGHT, DpiScale(10));
    column->Add(m_fileList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, DpiScale(10));
    column->AddSpacer(DpiScale(10));
    SetSizer(column);
    Bind(wxEVT_SIZE, &CPnlInfo::OnSize, this);
}

void CPnlInfo::ShowFile(const CFile& file, ICommandEx& source, const SPartitionFeatures& features)
{
    // The icon is fetched only when the partition changes. The starting value of -1 makes the
    // first file of a partition from 0 up load its icon.
    if (file.GetFileLocation().partition != m_partition) {
        m_partition = file.GetFileLocation().partition;
        m_icon->SetBitmap(CFileListSimple::GetPartitionIcon(m_partition));
    }
    // A name is shown as it is: an "&" in it is no mnemonic.
    m_nameText->SetLabelText(file.GetName());
    Update(file, source, features);
}

// Undoes the escaping of SetLabelText: a file called "A & B" is held as "A && B" in the label and
// comes back as "A & B".
wxString CPnlInfo::GetName() const { return m_nameText->GetLabelText(); }

wxString CPnlInfo::GetSummary() const { return m_infoText->GetLabel(); }

// An error outranks everything, and local dependencies outrank reported ones. With the nouns
// "preset" and "presets", local dependencies give "Used by 1 preset:" for 1, "Used by 3 presets:"
// for 3 and "Not used by any presets." for 0, which takes the plural noun directly.
wxString CPnlInfo::Summarize(const SPartitionFeatures& features, bool error, int count)
{
    if (error)
        return "No information available.";
    const wxString& noun = count < 2 ? features.singularNoun : features.pluralNoun;
    if (features.localDependencies)
        return count > 0 ? wxString::Format("Used by %d %s:", count, noun)
                         : wxString::Format("Not used by any %s.", features.pluralNoun);
    // Without a plural noun the sentences below would break off, as in "Not using any .", so this
    // case counts as no information.
    if (!features.hasDependencies || features.pluralNoun.empty())
        return "No information available.";
    return count > 0 ? wxString::Format("Using %d %s:", count, noun)
                     : wxString::Format("Not using any %s.", features.pluralNoun);
}

void CPnlInfo::Update(const CFile& file, ICommandEx& source, const SPartitionFeatures& features)
{
    CFileListSimple::EListing listing = CFileListSimple::LIST_NOTHING;
    // Tested in the same order as in Summarize, so that the list and the sentence above it speak
    // of the same relation.
    if (features.localDependencies)
        listing = CFileListSimple::LIST_USERS;
    else if (features.hasDependencies)
        listing = CFileListSimple::LIST_DEPENDENCIES;
    // The list has to be filled before the summary is made, because the summary takes its error
    // state and count from it.
    m_fileList->ShowDependencies(file, source, listing);
    m_infoText->SetLabel(Summarize(features, m_fileList->HasError(), m_fileList->GetItemCount()));
    Layout();
}

void CPnlInfo::OnSize(wxSizeEvent& event)
{
    // Lets the panel's own size handling run too, which lays out the sizer.
    event.Skip();
    // Sets the width to the client width less both margins and keeps the height. With margins of
    // 10, a client width of 300 gives 280, while 15 would give -5 and is raised to 0, as wxWidgets
    // reads -1 as "default" and not as a size.
    m_fileList->SetSize(wxSize(std::max(0, GetClientSize().x - 2 * DpiScale(10)), m_fileList->GetSize().y));
}

} // namespace Orsk::FileManager::View
