#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>

namespace Orsk::ProtocolManager {

class IProbeDialog;

// One row of the instrument chooser.
struct SProbeListRow {
    // The USB port index of the device (0 to 19); also the list position the row is
    // inserted at (beyond the last row: appended).
    int portIndex = -1;
    wxString text;
    // The row's device is the connected instrument: shown bold and selected.
    bool current = false;
    // The device may be chosen; unusable rows are shown light grey.
    bool usable = false;
};

// The instrument chooser as the several-instrument port manager drives it: a modal list of
// the probed instruments with OK and Cancel, answering through IProbeDialog. The toolkit's
// dialog lives with the windows; the port manager, below them, sees only this.
class IProbeChooser {
public:
    virtual ~IProbeChooser() = default;

    virtual void SetProbeDialog(IProbeDialog* listener) = 0;
    virtual void ClearRows() = 0;
    virtual void AddRow(const SProbeListRow& row) = 0;
    // Shows the chooser and returns when it is closed (by the user, or by EndChooser from
    // inside the call); events go on being handled meanwhile.
    virtual int RunModal() = 0;
    // Hides the chooser, which ends RunModal.
    virtual void EndChooser() = 0;
    virtual bool IsChooserShown() const = 0;
};

using CProbeChooserMaker = std::function<std::unique_ptr<IProbeChooser>()>;

// The program says once, when it starts, how choosers are made (the toolkit's dialog).
void SetProbeChooserMaker(CProbeChooserMaker maker);
// A new chooser from the maker set; without one, a chooser that is never shown and
// answers nothing.
std::unique_ptr<IProbeChooser> MakeProbeChooser();

} // namespace Orsk::ProtocolManager
