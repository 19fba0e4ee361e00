/*
 * Sets up a file manager session over a virtual instrument and lets a test drive it and read the
 * outcome. The constructor adjusts the model's profile, makes the link from it and then the
 * session from both, so it relies on the members being declared in that order. Local writes a
 * container into the scratch folder and opens it as a file that can be sent. Settle runs the
 * session and judges it by the failures the listener recorded meanwhile.
 */
#include "tests/orsk/filemanager/filesession/endtoend.h"

#include <algorithm>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "sim/modelprofiles.h"
#include "tests/support/containerwriter.h"

namespace Sorvel::Test {

using Orsk::FileManager::CLocalFile;
using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::CLocalFilePtr;
using Orsk::Protocol::FileTransfer::CFile;

namespace {

Sim::SInstrumentProfile Adjusted(const std::string& model, const std::function<void(Sim::SInstrumentProfile&)>& adjust)
{
    Sim::SInstrumentProfile profile = Sim::GetModelProfile(model);
    // The adjustment is optional, and calling an empty std::function would throw.
    if (adjust)
        adjust(profile);
    return profile;
}

// The file commands run as in the session: each compared with the end it must reach.
Orsk::FileManager::CFileManager::SSettings Checked()
{
    Orsk::FileManager::CFileManager::SSettings settings;
    settings.endCheck = true;
    return settings;
}

} // namespace

CEndToEnd::CEndToEnd(const std::string& link, const std::string& model,
                     const std::function<void(Sim::SInstrumentProfile&)>& adjust)
    : m_profile(Adjusted(model, adjust)),
      m_link(link == "usb" ? MakeUSBLink(m_profile) : MakeLoopbackLink(m_profile)),
      m_session(*m_link, m_profile, m_listener, Checked())
{
}

CLocalFilePtr CEndToEnd::Local(int partition, const wxString& name, size_t size)
{
    const Orsk::Product::SPartition& model =
        Orsk::Product::GetProduct()->GetPartition(Manager().GetPartitionName(partition));
    const Orsk::Product::CFileSpec& spec = model.GetKinds().GetPrimarySpecs().At(0);
    SContainerFile file;
    file.type = spec.GetType().ToString().ToStdString();
    // A negative minimum version is recorded as 0.
    file.version = std::max(spec.GetMinVersion(), 0);
    file.bank = -1;
    file.location = -1;
    // Data the instrument reads as the kind and version the container records.
    file.payload = KindPayload(file.type, file.version, size);
    const wxString path = m_folder.Path(wxS("in/") + name + wxS(".") + model.GetKinds().GetExtensionForFile(CFile()));
    WriteContainer(path, file);
    return CLocalFile::Create(path);
}

CLocalFileCollection CEndToEnd::Collection(const std::vector<CLocalFilePtr>& files)
{
    CLocalFileCollection collection;
    for (const auto& file : files)
        collection.Add(file);
    return collection;
}

bool CEndToEnd::Settle()
{
    // Earlier failures stay in the listener, so the counts before and after are compared: one old
    // failure and none new still gives true.
    const size_t failures = Failures().size();
    return m_session.AwaitIdle() && Manager().IsIdle() && Failures().size() == failures;
}

std::vector<std::string> CEndToEnd::Failures()
{
    std::vector<std::string> failures;
    // State 5 carries the text of a failure, 6 the request to reconnect.
    for (const auto& state : m_listener.m_states)
        if (state.state == 5 || state.state == 6)
            failures.push_back(state.text.ToStdString());
    return failures;
}

wxString CEndToEnd::NameAt(int partition, int bank, int location)
{
    CFile* file = nullptr;
    // A lookup result of 0 means found. The partition must exist, since its pointer is not
    // checked.
    return Manager().GetPartition(partition)->FindFileByLocation({partition, bank, location}, file) == 0
               ? file->GetName()
               : wxString(wxS("-"));
}

} // namespace Sorvel::Test
