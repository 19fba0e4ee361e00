// A sound of the online library, fetched from a local server into the file cache, sent to a
// virtual instrument through the session and found there by the library's queries.
#include <gtest/gtest.h>

#include "orsk/protocolmanager/manager.h"
#include "orsk/soundlibrary/downloadstatus.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "sim/demo/democontent.h"
#include "sim/modelprofiles.h"
#include "tests/orsk/protocolmanager/sessionwindow.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/containerwriter.h"
#include "tests/support/eventpump.h"

using namespace Orsk::SoundLibrary;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::PumpUntil;

namespace {

// A piano of the library, for the stage pianos that take version-5 pianos.
const std::string kList = Sorvel::Test::ListDocument(R"(
<supported_devices><piano version="5" supported_devices="45"/></supported_devices>
<sound_libraries>
  <lib name="Pianos" type="piano">
    <bank name="Grand" category="1,0">
      <instrument name="Concert">
        <item version="5.1"><file url="{base}/p/Concert_5.1.upno" size_kb="1"/></item>
      </instrument>
    </bank>
  </lib>
</sound_libraries>)");

class LibraryTransfer : public testing::Test, public Sorvel::Test::CSessionFixture {};

} // namespace

TEST_F(LibraryTransfer, ALibraryPianoIsFetchedSentToTheInstrumentAndFoundThere)
{
    Sorvel::Test::CLibraryFixture library(std::nullopt, kList);
    const wxString piano = m_scratch.Path("Concert_5.1.upno");
    // Stored from bank 1: pianos stay in their bank, and this one's is the Lunder 5's first,
    // which the virtual instrument has.
    Sorvel::Test::WriteContainer(piano, {"upno", 1, 0, 510, Sorvel::Test::PianoPayload(1)});
    library.ServeFile("p/Concert_5.1.upno", Sorvel::Test::ReadFile(piano));
    const wxString url = library.Url("/p/Concert_5.1.upno");

    Make();
    Sim::SInstrumentProfile profile = Sim::GetModelProfile("lunder5");
    Connect(profile);
    CSoundLibrary& service = library.Library();
    service.SetManager(&m_manager->GetLibraryLink());
    ASSERT_FALSE(service.GetMatcher().IsOnInstrument(url));
    SFileLocation target;
    EXPECT_FALSE(service.GetTransfers().TransferToInstrument(url, target)) << "not fetched yet";

    service.DownloadWithCallback(url, nullptr, 1);
    ASSERT_TRUE(Sorvel::Test::WaitIdle(service));
    PumpUntil([&] { return service.GetCachedFiles().IsCached(url); });
    ASSERT_TRUE(service.GetCachedFiles().IsCached(url));

    ASSERT_TRUE(service.GetTransfers().TransferToInstrument(url, target));
    EXPECT_EQ(target.partition, service.GetMatcher().GetPartitionForFile("Concert 5.1.upno"));
    // The download list follows the transfer (queued, then running) until it has completed.
    std::vector<SDownloadStatus> list;
    ASSERT_TRUE(PumpUntil([&] {
        service.GetTransfers().GetDownloadList(list);
        return !list.empty() && list.back().m_state == DOWNLOAD_TRANSFERRED;
    }, 10000)) << (list.empty() ? -1 : list.back().m_state);
    EXPECT_TRUE(service.GetMatcher().IsOnInstrument(url));
    EXPECT_FALSE(service.GetMatcher().IsNewerThanInstrument(url));
    service.SetManager(nullptr);
}
