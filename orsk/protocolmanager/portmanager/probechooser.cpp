#include "orsk/protocolmanager/portmanager/probechooser.h"

#include <wx/defs.h>

namespace Orsk::ProtocolManager {

namespace {

CProbeChooserMaker& Maker()
{
    static CProbeChooserMaker maker;
    return maker;
}

// Where the program has no windows to ask in: the instruments are probed and a single
// usable one is still connected by itself.
class CNoChooser : public IProbeChooser {
public:
    void SetProbeDialog(IProbeDialog*) override {}
    void ClearRows() override {}
    void AddRow(const SProbeListRow&) override {}
    int RunModal() override { return wxID_CANCEL; }
    void EndChooser() override {}
    bool IsChooserShown() const override { return false; }
};

} // namespace

void SetProbeChooserMaker(CProbeChooserMaker maker) { Maker() = std::move(maker); }

std::unique_ptr<IProbeChooser> MakeProbeChooser()
{
    if (Maker())
        return Maker()();
    return std::make_unique<CNoChooser>();
}

} // namespace Orsk::ProtocolManager
