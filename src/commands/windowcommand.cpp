/*
 * Keeps a command's bindings, its connection guard and its share of the enable table for the
 * classes derived from it. The Bind templates fill the id lists and the undo list that the
 * functions here read.
 */
#include "src/commands/windowcommand.h"

#include <algorithm>

#include <wx/frame.h>
#include <wx/xrc/xmlres.h>

#include "orsk/filemanager/icommandex.h"
#include "src/instrumentsession.h"
#include "src/toolbar.h"

// Each undo entry refers to the window, so the window must still exist here.
CWindowCommand::~CWindowCommand()
{
    for (const std::function<void()>& unbind : m_unbind)
        unbind();
}

// Captures the host and not this command, and looks the session up at each call; without a session
// or command object there is no serial.
Orsk::Prompt::CSameConnection CWindowCommand::SameConnection() const
{
    return Orsk::Prompt::CSameConnection([&host = m_host]() -> std::optional<unsigned> {
        IInstrumentSession* session = host.GetSession();
        const Orsk::FileManager::ICommandEx* command = session ? session->GetCommand() : nullptr;
        return command ? command->GetConnectionSerial() : std::nullopt;
    });
}

int CWindowCommand::XrcId(const char* xrcName) { return wxXmlResource::GetXRCID(xrcName); }

// A row belongs here if either its item or its button is bound. A negative button index means
// none.
std::vector<SCommandState::SSwitch> CWindowCommand::OwnRows(const std::vector<SCommandState::SSwitch>& table) const
{
    const auto bound = [](const std::vector<int>& ids, int id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    std::vector<SCommandState::SSwitch> own;
    for (const SCommandState::SSwitch& row : table) {
        const bool menuItem = row.menuItem && bound(m_menuItems, XrcId(row.menuItem));
        const bool button = row.toolbarButton >= 0 && static_cast<size_t>(row.toolbarButton) < CToolBar::kButtons.size() &&
                            bound(m_tools, CToolBar::kButtons[static_cast<size_t>(row.toolbarButton)].id);
        if (menuItem || button)
            own.push_back(row);
    }
    return own;
}
