#pragma once

#include <functional>
#include <vector>

#include <wx/event.h>
#include <wx/frame.h>

#include "orsk/prompt/sameconnection.h"
#include "src/commands/commandhost.h"
#include "src/windowlogic/enablerules.h"

// A command of the main window: a small class that binds its own menu items, toolbar
// buttons and page events to the window and carries them out through the window's narrow
// interface. The bindings go with the command, so that no event reaches a command that has
// gone.
class CWindowCommand {
public:
    explicit CWindowCommand(ICommandHost& host) : m_host(host) {}
    virtual ~CWindowCommand();
    CWindowCommand(const CWindowCommand&) = delete;
    CWindowCommand& operator=(const CWindowCommand&) = delete;

    // The rows of the enable table that are this command's: those of the menu items and
    // toolbar buttons it binds. Its items follow them.
    std::vector<SCommandState::SSwitch> OwnRows(const std::vector<SCommandState::SSwitch>& table) const;

protected:
    ICommandHost& Host() const { return m_host; }
    // The session's connection as it is now, to be asked once the user has answered.
    Orsk::Prompt::CSameConnection SameConnection() const;

    // The resource's menu item, by its name.
    template <typename Command>
    void BindMenu(const char* xrcName, void (Command::*method)(wxCommandEvent&))
    {
        m_menuItems.push_back(XrcId(xrcName));
        BindEvent(wxEVT_MENU, m_menuItems.back(), method);
    }
    // A stock menu item (About), by its id.
    template <typename Command>
    void BindStockMenu(int id, void (Command::*method)(wxCommandEvent&))
    {
        BindEvent(wxEVT_MENU, id, method);
    }
    // A toolbar button, by its id.
    template <typename Command>
    void BindTool(int id, void (Command::*method)(wxCommandEvent&))
    {
        m_tools.push_back(id);
        BindEvent(wxEVT_BUTTON, id, method);
    }
    // An event a page or a pane sends up to the window, from any of them.
    template <typename Command>
    void BindPageEvent(const wxEventTypeTag<wxCommandEvent>& type, void (Command::*method)(wxCommandEvent&))
    {
        BindEvent(type, wxID_ANY, method);
    }

private:
    static int XrcId(const char* xrcName);

    template <typename Command>
    void BindEvent(const wxEventTypeTag<wxCommandEvent>& type, int id, void (Command::*method)(wxCommandEvent&))
    {
        auto* command = static_cast<Command*>(this);
        wxFrame& window = m_host.GetCommandWindow();
        window.Bind(type, method, command, id);
        m_unbind.push_back([&window, type, method, command, id] { window.Unbind(type, method, command, id); });
    }

    ICommandHost& m_host;
    // The resource ids of the bound menu items and the ids of the bound toolbar buttons.
    std::vector<int> m_menuItems;
    std::vector<int> m_tools;
    std::vector<std::function<void()>> m_unbind;
};
