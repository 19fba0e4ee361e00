#pragma once

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include "src/ipartitionpage.h"
#include "tests/src/answerdialog.h"
#include "tests/src/mainwindowonprograms.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/windowtest.h"

namespace Sorvel::Test {

// The main window on a Brallo 4's programs, whose instrument a test swaps for another of the
// model while a question is open.
class SwappedInstrument : public MainWindowOnPrograms {
protected:
    void Disconnect()
    {
        m_session.Unplug(*m_device);
        m_session.Rescan();
        ASSERT_TRUE(PumpUntil([&] { return Status(4) == "Not connected"; }));
    }
    // While a question is open: the instrument is unplugged and another of the model, whose
    // programs are all named differently, is connected in its place.
    void Swap()
    {
        Disconnect();
        m_device = m_session.Plug(AnotherInstrument());
        AwaitPrograms();
        m_swapped = Snapshot(*m_device);
    }
    // The swap under a question of the page itself: the page, whose command goes on once the
    // question is answered, lives on until that command has returned.
    void SwapUnderPage()
    {
        m_asking = Frame().GetCurrentPage()->GetWindow();
        Swap();
        EXPECT_TRUE(m_asking) << "the page went while its question was open";
    }

    SInstrumentSnapshot m_swapped;
    wxWeakRef<wxWindow> m_asking;
};

} // namespace Sorvel::Test
