#include "src/menuhandler.h"

#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

CMenuHandler::CMenuHandler(wxMenuBar* menuBar, CNotebook* notebook, const SStartupOptions& options)
    : m_menuBar(menuBar), m_notebook(notebook), m_options(options)
{
}

void CMenuHandler::Enable(const char* xrcName, bool enable)
{
    const int id = wxXmlResource::GetXRCID(xrcName);
    if (m_menuBar && m_menuBar->FindItem(id))
        m_menuBar->Enable(id, enable);
}

void CMenuHandler::BuildMenus()
{
    if (m_options.multiple) {
        Enable("ID_MENUITEM_SELECT_DEVICE", true);
    } else if (m_menuBar) {
        const int index = m_menuBar->FindMenu("File");
        if (wxMenu* file = index == wxNOT_FOUND ? nullptr : m_menuBar->GetMenu(static_cast<size_t>(index))) {
            if (file->GetMenuItemCount() >= 2)
                file->Destroy(file->FindItemByPosition(file->GetMenuItemCount() - 2));
            for (const char* name : {"ID_MENUITEM_SELECT_DEVICE", "ID_MENUITEM_DISCONNECT_DEVICE"})
                if (file->FindItem(wxXmlResource::GetXRCID(name)))
                    file->Destroy(wxXmlResource::GetXRCID(name));
        }
    }
    EnableCommands(false);
    Enable("ID_MENUITEM_FOCUS_CATEGORY", false);
    Enable("ID_MENUITEM_FOCUS_SOUND_LIB", false);
    Enable("ID_MENUITEM_FOCUS_INSTRUMENT", false);
}

void CMenuHandler::EnableCommands(bool enable)
{
    m_enabled = enable;
    Enable("ID_MENUITEM_SOUND_DOWNLOAD", false);
    Enable("ID_MENUITEM_BACKUP", enable);
    Enable("ID_MENUITEM_RESTORE", enable);
    Enable("ID_MENUITEM_SHOW_EMPTY", enable);
    Enable("ID_MENUITEM_SELECT_ALL", enable);
    Enable("ID_MENUITEM_INVERT_SELECTION", enable);
    Enable("ID_MENUITEM_FIND", enable);
    Enable("ID_MENUITEM_LOADONARROWKEYS", false);
    Enable("ID_MENUITEM_EXPORT", enable && m_exportEnabled);
    if (m_options.multiple) {
        Enable("ID_MENUITEM_SELECT_DEVICE", enable);
        Enable("ID_MENUITEM_DISCONNECT_DEVICE", enable);
    }
    UpdatePartitionCommands(enable);
    UpdateSelectionCommands(false);
}

void CMenuHandler::UpdatePartitionCommands(bool enable)
{
    Enable("ID_MENUITEM_FORMAT", enable);
    Enable("ID_MENUITEM_CLEAN", false);
    Enable("ID_MENUITEM_SPLIT_PANE", false);
    Enable("ID_MENUITEM_INSPECTOR", false);
    Enable("ID_MENUITEM_SOUND_DOWNLOAD", false);
    Enable("ID_MENUITEM_SOUND_UPLOAD", false);
    Enable("ID_MENUITEM_BUNDLE_UPLOAD", false);
    Enable("ID_MENUITEM_BUNDLE_DOWNLOAD", false);
}

void CMenuHandler::UpdateSelectionCommands(bool hasSelection)
{
    Enable("ID_MENUITEM_RENAME", hasSelection);
    Enable("ID_MENUITEM_DUPLICATE", hasSelection);
    Enable("ID_MENUITEM_DELETE", hasSelection);
    Enable("ID_MENUITEM_REPLACE", hasSelection);
    Enable("ID_MENUITEM_RELINK", hasSelection);
}
