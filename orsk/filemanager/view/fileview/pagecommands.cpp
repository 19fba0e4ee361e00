/*
 * Forwards each command a pane gives to the current manager, and answers for it when there is
 * none. Commands then return RESULT_NOT_CONNECTED and do nothing else, so panes can call them
 * without asking whether a manager is set. The pointer is read anew on each call, so a change made
 * with SetCommand takes effect from the next command on.
 */
#include "orsk/filemanager/view/fileview/pagecommands.h"

namespace Orsk::FileManager::View {

ICommand::EResult CPageCommands::DownloadFiles(const SDownloadTarget& target, const CLocalFileCollection& files,
                                               ICommand::EReplace replace)
{
    return m_command == nullptr ? ICommand::RESULT_NOT_CONNECTED : m_command->DownloadFiles(target, files, replace);
}

// The manager asks the user where to put the files.
ICommand::EResult CPageCommands::Upload(const Locations& locations)
{
    // BANK_FOLDER_NONE and the empty string leave the destination open.
    return m_command == nullptr ? ICommand::RESULT_NOT_CONNECTED
                                : m_command->Upload(locations, ICommand::BANK_FOLDER_NONE, wxString());
}

ICommand::EResult CPageCommands::Delete(const Locations& locations)
{
    return m_command == nullptr ? ICommand::RESULT_NOT_CONNECTED : m_command->Delete(locations);
}

ICommand::EResult CPageCommands::Swap(const Locations& first, const Locations& second)
{
    return m_command == nullptr ? ICommand::RESULT_NOT_CONNECTED : m_command->Swap(first, second);
}

ICommand::EResult CPageCommands::Move(const Locations& sources, const Locations& destinations)
{
    return m_command == nullptr ? ICommand::RESULT_NOT_CONNECTED : m_command->Move(sources, destinations);
}

ICommand::EResult CPageCommands::Copy(const Locations& sources, const Locations& destinations)
{
    return m_command == nullptr ? ICommand::RESULT_NOT_CONNECTED : m_command->Copy(sources, destinations);
}

ICommand::EResult CPageCommands::SetFileProps(int what, const Locations& locations, const wxArrayString& names,
                                              const std::vector<int32_t>& categories)
{
    return m_command == nullptr ? ICommand::RESULT_NOT_CONNECTED
                                : m_command->SetFileProps(what, locations, names, categories);
}

ICommand::EResult CPageCommands::SetFocus(const SFileLocation& location)
{
    return m_command == nullptr ? ICommand::RESULT_NOT_CONNECTED : m_command->SetFocus(location);
}

wxString CPageCommands::GetResultText(EResult result)
{
    // The static text stands in without a manager, so the RESULT_NOT_CONNECTED returned above can
    // still be put into words.
    return m_command == nullptr ? ICommand::ResultText(result) : m_command->GetResultText(result);
}

wxString CPageCommands::GetErrorDetail()
{
    // Callers combine the detail with a result text, and an empty one stands for no detail.
    return m_command == nullptr ? wxString() : m_command->GetErrorDetail();
}

} // namespace Orsk::FileManager::View
