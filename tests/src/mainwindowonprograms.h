#pragma once

#include <memory>
#include <utility>

#include "orsk/filemanager/partition.h"
#include "sim/modelprofiles.h"
#include "tests/src/mainwindowfixture.h"
#include "tests/support/testprofile.h"

namespace Sorvel::Test {

// The main window with a Brallo 4 connected and its program page in front: the page most
// commands that ask the user and then act on the instrument start from.
class MainWindowOnPrograms : public MainWindowWithInstrument {
protected:
    void ConnectPrograms()
    {
        m_device = Connect("brallo4");
        ASSERT_NE(Frame().GetCurrentPage(), nullptr);
        m_programs = Frame().GetCurrentPage()->GetPartitionIndex();
        ASSERT_TRUE(PumpUntil([&] { return Live() && Live()->GetFileCount() == 8; }));
    }
    // Another instrument of the model, whose programs are all named differently.
    static Sim::SInstrumentProfile AnotherInstrument()
    {
        Sim::SInstrumentProfile profile = ProfileWithTestContent("brallo4");
        for (Sim::SPartitionProfile& partition : profile.partitions)
            if (partition.name == "Program")
                for (Sim::SPlacedFile& placed : partition.content)
                    placed.file.name = "Z" + placed.file.name;
        return profile;
    }
    // The instrument just plugged in is connected and its programs are listed.
    void AwaitPrograms()
    {
        m_session.Rescan();
        ASSERT_TRUE(PumpUntil([&] { return Session() && Session()->IsReady() && Status(0).empty(); }, 10000));
        ASSERT_TRUE(PumpUntil([&] { return Live() && Live()->GetFileCount() == 8; }));
    }
    // The session's picture of the program partition.
    const Orsk::FileManager::CPartition* Live()
    {
        return std::as_const(*Frame().GetSession()->GetCommand()).GetPartition(m_programs);
    }

    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    int m_programs = -1;
};

} // namespace Sorvel::Test
