#pragma once

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/filemanager/icommand.h"

namespace Orsk::FileManager {
class CLocalFileCollection;
}

namespace Orsk::FileManager::View {

// What a librarian pane may ask of the page it sits on: the file commands of its own menu,
// keys and drops, and the words for their results. A pane neither downloads single files,
// converts, changes a program's sounds nor fills work folders: those belong to the main
// window's features, which command the file manager themselves. Each command answers at
// once as ICommand's do; the page answers RESULT_NOT_CONNECTED while it has no instrument.
class IPaneCommand {
public:
    using EResult = ICommand::EResult;
    using SFileLocation = ICommand::SFileLocation;
    using Locations = ICommand::Locations;

    virtual EResult DownloadFiles(const SDownloadTarget& target, const CLocalFileCollection& files,
                                  ICommand::EReplace replace) = 0;
    // The file manager asks the user for the folder the files go into.
    virtual EResult Upload(const Locations& locations) = 0;
    virtual EResult Delete(const Locations& locations) = 0;
    virtual EResult Swap(const Locations& first, const Locations& second) = 0;
    virtual EResult Move(const Locations& sources, const Locations& destinations) = 0;
    virtual EResult Copy(const Locations& sources, const Locations& destinations) = 0;
    // what: ICommand::EFileProps bits; names and categories run parallel to the locations.
    virtual EResult SetFileProps(int what, const Locations& locations, const wxArrayString& names,
                                 const std::vector<int32_t>& categories) = 0;
    // The instrument shows the file on its own display.
    virtual EResult SetFocus(const SFileLocation& location) = 0;
    virtual wxString GetResultText(EResult result) = 0;
    // The explanation of the last refusal or failure.
    virtual wxString GetErrorDetail() = 0;
    virtual ~IPaneCommand() = default;
};

} // namespace Orsk::FileManager::View
