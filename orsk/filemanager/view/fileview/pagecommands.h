#pragma once

#include "orsk/filemanager/view/fileview/ipanecommand.h"

namespace Orsk::FileManager::View {

// The commands a partition page's panes give, handed on to the file manager the page
// listens to. Until the page has a manager, or once it has none, every command answers
// RESULT_NOT_CONNECTED.
class CPageCommands final : public IPaneCommand {
public:
    // Not owned; null for none.
    void SetCommand(ICommand* command) { m_command = command; }
    ICommand* GetCommand() const { return m_command; }

    EResult DownloadFiles(const SDownloadTarget& target, const CLocalFileCollection& files,
                          ICommand::EReplace replace) override;
    EResult Upload(const Locations& locations) override;
    EResult Delete(const Locations& locations) override;
    EResult Swap(const Locations& first, const Locations& second) override;
    EResult Move(const Locations& sources, const Locations& destinations) override;
    EResult Copy(const Locations& sources, const Locations& destinations) override;
    EResult SetFileProps(int what, const Locations& locations, const wxArrayString& names,
                         const std::vector<int32_t>& categories) override;
    EResult SetFocus(const SFileLocation& location) override;
    wxString GetResultText(EResult result) override;
    wxString GetErrorDetail() override;

private:
    ICommand* m_command = nullptr;
};

} // namespace Orsk::FileManager::View
