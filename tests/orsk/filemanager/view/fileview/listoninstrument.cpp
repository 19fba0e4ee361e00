/*
 * Sets up a file list over a simulated instrument for tests. An optionally adjusted profile feeds
 * a loopback link and a session; once the session starts and the partition is found, a librarian
 * and a list are made over it. If either step fails, no list exists and Ready() stays false, so
 * tests check it before using List().
 */
#include "tests/orsk/filemanager/view/fileview/listoninstrument.h"

#include <algorithm>

#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "sim/testcontent.h"
#include "sim/modelprofiles.h"
#include "tests/support/testprofile.h"

namespace Sorvel::Test {

using Orsk::FileManager::View::CFileListCtrl;
using Orsk::FileManager::View::SPartitionFeatures;

namespace {

// The adjustment runs last, so it sees the test content already in place; an empty function leaves
// the profile as it was.
Sim::SInstrumentProfile Profile(std::string_view key, const std::function<void(Sim::SInstrumentProfile&)>& adjust)
{
    Sim::SInstrumentProfile profile = Sorvel::Test::ProfileWithTestContent(key);
    if (adjust)
        adjust(profile);
    return profile;
}

} // namespace

// Members are built in their declared order: the profile and the listener exist before the link
// and the session that use them.
CInstrumentWithList::CInstrumentWithList(std::string_view key, const std::function<void(Sim::SInstrumentProfile&)>& adjust)
    : m_profile(Profile(key, adjust)),
      m_link(MakeLoopbackLink(m_profile)),
      m_session(*m_link, m_profile, m_listener),
      m_frame(new wxFrame(nullptr, wxID_ANY, "File list", wxDefaultPosition, wxSize(1180, 640)))
{
}

CInstrumentWithList::~CInstrumentWithList()
{
    m_frame->Destroy();
}

CListPtr CInstrumentWithList::MakeList(CSessionLibrarian& owner, int partition, SPartitionFeatures& features)
{
    // The index must be one that Find returned, as the pointer is dereferenced unchecked.
    const Orsk::FileManager::CPartition& live = *Manager().GetPartition(partition);
    const Orsk::Product::SPartition& model = Orsk::Product::GetProduct()->GetPartition(live.GetName());
    model.GetFeatures(live.GetInfo(), m_profile.FileTransferVersion(), features);
    auto* list = new CFileListCtrl(&owner, m_frame);
    list->SetFeatures(features);
    list->SetSetup(owner.MakeSetup());
    return CListPtr(list);
}

void AddTellingFiles(Sim::SInstrumentProfile& profile)
{
    // The profile must hold a "Samp Lib" partition: the result is used without a check for the
    // end.
    Sim::SPartitionProfile& samples = *std::find_if(profile.partitions.begin(), profile.partitions.end(),
                                                    [](const auto& p) { return p.name == "Samp Lib"; });
    const auto add = [&](int32_t bank, int32_t location, const std::string& name, auto change) {
        Sim::SPlacedFile placed;
        placed.key = {bank, location};
        placed.file.name = name;
        // Taking the type from a file already there keeps the added ones alike; the constant
        // serves only an empty partition.
        placed.file.typeCode = samples.content.empty() ? 0x75736D70 : samples.content.front().file.typeCode;
        placed.file.size = 9000;
        placed.file.data.assign(9000, 0x5A);
        placed.file.time = 1700000000;
        placed.file.fileVersion = 2;
        // Runs after the defaults, so a caller can override any of them.
        change(placed.file);
        samples.content.push_back(placed);
    };
    add(0, 20, "Broken Strings", [](Sim::SStoredFile& file) { file.fileStatus = 2; });
    // A name garbled by another encoding: a code the instrument cannot show.
    add(0, 21, "Pi\x84no Hall", [](Sim::SStoredFile&) {});
    // An accented name the instrument shows as it is.
    add(0, 22, "Ch\xF6r Aahs", [](Sim::SStoredFile&) {});
    add(0, 23, "Quad Grand", [](Sim::SStoredFile& file) { file.locationCount = 4; });
}

CListOnInstrument::CListOnInstrument(const wxString& partition, const std::function<void(SPartitionFeatures&)>& change,
                                     std::string_view model)
    : m_instrument(model, model == "brallo2" ? AddTellingFiles : std::function<void(Sim::SInstrumentProfile&)>())
{
    if (!m_instrument.Start())
        return;
    m_index = m_instrument.Find(partition);
    if (m_index < 0)
        return;
    // Partition() reads m_index, which must be set by now.
    m_owner = std::make_unique<CSessionLibrarian>(Partition(), m_index);
    m_owner->command = &m_instrument.Manager();
    SPartitionFeatures features;
    m_list = m_instrument.MakeList(*m_owner, m_index, features);
    if (change) {
        change(features);
        // MakeList has already given the list the model's features, so the changed ones must be
        // set again.
        m_list->SetFeatures(features);
    }
    m_list->SetSize(Frame().GetClientSize());
    Frame().Show();
}

const Orsk::FileManager::CPartition& CListOnInstrument::Partition()
{
    return *m_instrument.Manager().GetPartition(m_index);
}

} // namespace Sorvel::Test
