/*
 * Runs the instrument chooser against virtual USB instruments, from plugging them in to the report
 * that one is connected. Once a rescan's probes have finished, Notify on the port manager connects
 * a lone instrument, or opens the chooser when several have answered. The lambda in each test then
 * plays the user. A choice goes through the session, which releases at once and asks for the
 * reselection, and the next Notify makes the connection. The tests compare the list of reports the
 * session has gathered on the way.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/testing.h>

#include "orsk/port/portusb.h"
#include "orsk/protocolmanager/portmanager/iportmanager.h"
#include "orsk/protocolmanager/portmanager/portmanagermulti.h"
#include "orsk/protocolmanager/portmanager/probe.h"
#include "orsk/protocolmanager/chooser/probelistdialog.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/portdeviceinfo.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/usbman.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"
#include "tests/support/eventpump.h"
#include "tests/support/severalinstruments.h"
#include "tests/support/windowsapp.h"
#include "tests/support/windowtest.h"

using namespace Orsk::ProtocolManager;
using Orsk::USB::SUSBDeviceFilter;
using Orsk::USB::SUSBDeviceInfo;
using Sorvel::Test::ListedInstrument;
using Sorvel::Test::PumpPending;
using Sorvel::Test::PumpUntil;
using testing::ElementsAre;

namespace {

// The session's side: records connections, and lets the current instrument go at once
// when another one is chosen.
class CSession : public IPortManager {
public:
    void OnConnected() override
    {
        // The product id is the first argument of ListedInstrument, so the Fennik plugged in as 36
        // gives "connected 36".
        m_reports.push_back("connected " + std::to_string(m_portManager->GetDeviceDescription().GetProductId()));
    }
    void OnDisconnected() override { m_reports.push_back("disconnected"); }
    void SetStatusText(const wxString&) override {}
    void ShowMessage(const wxString&, const wxString&) override {}
    ERelease ReleaseDevice() override
    {
        // Calls back into the port manager before returning, so the reselection is requested while
        // the chooser's OK is still being handled. m_portManager must be set by then.
        m_reports.push_back("release");
        m_portManager->ReselectChosen();
        return RELEASE_STARTED;
    }

    // Not owned; the fixture sets it after Start, when the port manager exists.
    CPortManagerMulti* m_portManager = nullptr;
    std::vector<std::string> m_reports;
};

// The chooser, shown modally by the code under test, handed to the test's user; what the
// user's script returns is what ShowModal returns.
class CExpectChooser : public wxExpectModalBase<CProbeListDialog, CExpectChooser> {
public:
    explicit CExpectChooser(std::function<int(CProbeListDialog&)> user) : m_user(std::move(user)) {}

protected:
    int OnInvoked(CProbeListDialog* dialog) const override { return m_user(*dialog); }

private:
    std::function<int(CProbeListDialog&)> m_user;
};

// Three virtual instruments on the virtual USB bus (two of known models, one stranger) and
// the port manager of several instruments with the real chooser. Timers are fired directly.
class ProbeListDialogTest : public Sorvel::Test::CSeveralInstrumentsTest {
protected:
    ProbeListDialogTest()
    {
        // The dialog is installed before MakeProbeChooser is called. The destructor undoes this
        // with a null maker, because the setting would otherwise outlive the fixture.
        InstallProbeListDialog();
        Start(&m_session, MakeProbeChooser());
        m_session.m_portManager = m_portManager.get();
    }
    ~ProbeListDialogTest() override
    {
        // The port manager was given a pointer to m_session, a member of this class. Left to the
        // base class, it would be destroyed after the session; here it goes first, and events
        // still queued are worked off before the maker is removed.
        m_portManager.reset();
        PumpPending();
        SetProbeChooserMaker(nullptr);
    }

    void PlugBralloAndStranger()
    {
        // Version 305 is shown as v3.05 and the 12 as b12. The product 7 of the stranger matches
        // no known model, so its row is marked incompatible.
        m_bus->Plug(ListedInstrument(35, "Brallo", 350, 305, 12));
        m_bus->Plug(ListedInstrument(7, "Stranger", 70, 120, 3));
    }

    static std::vector<std::string> Texts(const wxListCtrl& list)
    {
        std::vector<std::string> texts;
        for (long item = 0; item < list.GetItemCount(); ++item)
            texts.push_back(list.GetItemText(item).ToStdString());
        return texts;
    }
    // Rows are looked up by the start of their text, so the tests do not rely on the order in
    // which the instruments were listed; -1 means there is no such row.
    static long Find(const wxListCtrl& list, const wxString& start)
    {
        for (long item = 0; item < list.GetItemCount(); ++item)
            if (list.GetItemText(item).StartsWith(start))
                return item;
        return -1;
    }
    static void Select(wxListCtrl& list, long item, bool on)
    {
        // The mask covers the selected bit alone, so the call itself leaves other rows selected,
        // which is how the tests build up a selection of several. Pumping lets the handlers bring
        // the OK button up to date before it is checked.
        list.SetItemState(item, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        PumpPending();
    }
    // Rows without a font of their own have the list's, which is not bold.
    static bool IsBold(const wxListCtrl& list, long item)
    {
        const wxFont font = list.GetItemFont(item);
        return font.IsOk() && font.GetWeight() == wxFONTWEIGHT_BOLD;
    }
    static bool OkEnabled(CProbeListDialog& dialog) { return dialog.FindWindow(wxID_OK)->IsEnabled(); }
    static void Press(CProbeListDialog& dialog, int id)
    {
        // Hands the click straight to the button's handlers, so they have run when this returns.
        // It does not check whether the button is enabled.
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog.FindWindow(id));
        dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    }

    CSession m_session;
};

} // namespace

wxApp* Sorvel::Test::MakeWindowTestApp() { return new Sorvel::Test::CWindowsApp; }

// Nothing connected yet: three instruments answer, the chooser lists them, OK follows the
// selection of exactly one usable row and connects the chosen instrument.
TEST_F(ProbeListDialogTest, ListsTheInstrumentsAndConnectsTheChosenOne)
{
    PlugBralloAndStranger();
    m_bus->Plug(ListedInstrument(36, "Fennik", 360, 210, 4));
    Rescan();
    // The chooser is expected to list three rows as soon as it opens, so all three probes must
    // have finished first.
    ASSERT_TRUE(AwaitFinished(3));

    wxTEST_DIALOG(m_portManager->Notify(), CExpectChooser([&](CProbeListDialog& dialog) {
                      EXPECT_EQ(dialog.GetTitle(), "Connect Instrument");
                      EXPECT_TRUE(dialog.HasFlag(wxSTAY_ON_TOP));
                      wxListCtrl& list = *dialog.GetList();
                      EXPECT_THAT(Texts(list), testing::UnorderedElementsAre(
                                                   "Brallo (v3.05 b12)", "Fennik (v2.10)",
                                                   "Stranger (v1.20) Incompatible:  Product does not match."));
                      const long brallo = Find(list, "Brallo"), fennik = Find(list, "Fennik"),
                                 stranger = Find(list, "Stranger");
                      EXPECT_EQ(list.GetItemTextColour(stranger), wxColour(192, 192, 192));
                      EXPECT_NE(list.GetItemTextColour(fennik), wxColour(192, 192, 192));
                      // With no instrument connected no row is selected in advance, so OK starts
                      // out disabled.
                      EXPECT_EQ(list.GetSelectedItemCount(), 0);
                      EXPECT_FALSE(OkEnabled(dialog));

                      Select(list, brallo, true);
                      EXPECT_TRUE(OkEnabled(dialog));
                      Select(list, fennik, true);
                      EXPECT_FALSE(OkEnabled(dialog)) << "two usable rows";
                      Select(list, brallo, false);
                      EXPECT_TRUE(OkEnabled(dialog));
                      // An incompatible row is left out of the count, so adding the stranger to
                      // the selected Fennik keeps OK enabled.
                      Select(list, stranger, true);
                      EXPECT_TRUE(OkEnabled(dialog)) << "one usable row among the selected";
                      Select(list, stranger, false);
                      EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "connect-instrument-choice").empty());

                      Press(dialog, wxID_OK);
                      // The session is asked to let go even though nothing is connected, and this
                      // happens while the user's script is still running. The connection itself
                      // has not been reported yet.
                      EXPECT_THAT(m_session.m_reports, ElementsAre("release"));
                      return wxID_OK;
                  }));
    // The choice is held as a pending action; the Notify that follows carries it out and connects
    // product 36.
    EXPECT_EQ(m_portManager->GetPendingAction(), CPortManagerMulti::PENDING_SELECT);
    m_portManager->Notify();
    EXPECT_THAT(m_session.m_reports, ElementsAre("release", "connected 36"));
    EXPECT_EQ(m_portManager->GetDeviceDescription().GetSerialNumber(), "360");
}

// Connected to one instrument, the user opens the chooser: the connected one is bold and
// selected, the stranger grey; the single column keeps 5 pixels clear of the list's edge
// when the dialog is resized; Cancel keeps the connection.
TEST_F(ProbeListDialogTest, MarksTheConnectedInstrumentAndCancelKeepsIt)
{
    m_bus->Plug(ListedInstrument(36, "Fennik", 360, 210, 4));
    Rescan();
    ASSERT_TRUE(AwaitFinished(1));
    // With a single usable instrument this Notify connects it without a choice by the user.
    m_portManager->Notify();
    ASSERT_THAT(m_session.m_reports, ElementsAre("connected 36"));
    PlugBralloAndStranger();
    Rescan();

    wxTEST_DIALOG(m_portManager->ShowChooser(), CExpectChooser([&](CProbeListDialog& dialog) {
                      wxListCtrl& list = *dialog.GetList();
                      // The two new instruments are probed while the chooser is open, so their
                      // rows arrive during the pumping; the last argument bounds the wait.
                      EXPECT_TRUE(PumpUntil([&] { return list.GetItemCount() == 3; }, 3000));
                      const long fennik = Find(list, "Fennik");
                      // The index of a list item also serves as the row index for GetRow.
                      EXPECT_TRUE(dialog.GetRow(fennik).current);
                      EXPECT_TRUE(IsBold(list, fennik));
                      // The two flags are both the mask and the expected value, so the row has to
                      // be selected and focused at once.
                      EXPECT_EQ(list.GetItemState(fennik, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED),
                                wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
                      EXPECT_FALSE(IsBold(list, Find(list, "Brallo")));
                      EXPECT_EQ(list.GetItemTextColour(Find(list, "Stranger")), wxColour(192, 192, 192));
                      EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "connect-instrument-connected").empty());

                      dialog.SetSize(dialog.GetSize() + wxSize(120, 40));
                      // The column is fitted again in answer to the resize, so pending events are
                      // handled before it is measured. A list 400 pixels wide should then have a
                      // column of 395.
                      PumpPending();
                      EXPECT_EQ(list.GetColumnWidth(0), list.GetSize().GetWidth() - 5);

                      Press(dialog, wxID_CANCEL);
                      return wxID_CANCEL;
                  }));
    PumpPending();
    // Neither "release" nor "disconnected" has been added: cancelling does not involve the
    // session.
    EXPECT_THAT(m_session.m_reports, ElementsAre("connected 36"));
    EXPECT_EQ(m_portManager->GetDeviceDescription().GetSerialNumber(), "360");
    EXPECT_EQ(m_portManager->GetProbes().size(), 10u) << "closed with an instrument connected: probing goes on";
}

// A double-click on a usable row chooses it and closes the chooser.
TEST_F(ProbeListDialogTest, ActivatingAUsableRowChoosesIt)
{
    PlugBralloAndStranger();
    m_bus->Plug(ListedInstrument(36, "Fennik", 360, 210, 4));
    Rescan();
    ASSERT_TRUE(AwaitFinished(3));
    wxTEST_DIALOG(m_portManager->Notify(), CExpectChooser([&](CProbeListDialog& dialog) {
                      wxListCtrl& list = *dialog.GetList();
                      const long brallo = Find(list, "Brallo");
                      Select(list, brallo, true);
                      // Built by hand in place of a double-click, so the source object and the row
                      // index have to be filled in as well.
                      wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list.GetId());
                      activated.SetEventObject(&list);
                      activated.m_itemIndex = brallo;
                      list.GetEventHandler()->ProcessEvent(activated);
                      EXPECT_FALSE(dialog.IsShown());
                      return wxID_OK;
                  }));
    // As after OK, the release was recorded while the chooser was open, and this second Notify
    // adds the connection to product 35, the Brallo.
    m_portManager->Notify();
    EXPECT_THAT(m_session.m_reports, ElementsAre("release", "connected 35"));
}
