#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "tests/support/eventpump.h"
#include "tests/support/windowtest.h"

namespace Sorvel::Test {

wxString SaveScreenshot(wxWindow* window, const wxString& name)
{
    wxWindow* top = wxGetTopLevelParent(window);
    // The picture is taken once the server has mapped the window and the toolkit has
    // painted it afresh; nothing waits for a fixed time.
    bool painted = false;
    auto onPaint = [&](wxPaintEvent& event) {
        painted = true;
        event.Skip();
    };
    window->Bind(wxEVT_PAINT, onPaint);
    top->Show();
    top->Raise();
    PumpUntil([&] { return top->IsShownOnScreen(); });
    window->Refresh();
    PumpUntil([&] { return painted; });
    window->Unbind(wxEVT_PAINT, onPaint);
    PumpPending();

    const wxRect rect = window->GetScreenRect();
    if (rect.IsEmpty())
        return wxString();
    wxBitmap bitmap(rect.GetSize(), 24);
    {
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    const wxString folder = SORVEL_SCREENSHOT_DIR;
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString path = folder + "/" + name + ".png";
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    return bitmap.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG) ? path : wxString();
}

} // namespace Sorvel::Test
