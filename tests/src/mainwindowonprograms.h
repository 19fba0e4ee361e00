#pragma once

#include <memory>
#include <utility>

#include "orsk/filemanager/partition.h"
#include "tests/src/mainwindowfixture.h"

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
    // The session's picture of the program partition.
    const Orsk::FileManager::CPartition* Live()
    {
        return std::as_const(*Frame().GetSession()->GetCommand()).GetPartition(m_programs);
    }

    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    int m_programs = -1;
};

} // namespace Sorvel::Test
