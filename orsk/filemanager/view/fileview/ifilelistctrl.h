#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/dnd.h>

#include "orsk/filemanager/view/filelistmodel/ifilelistowner.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/soundlibrary/libraryrecords.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::View {

class IDListDataObject;

// The owner of a file list (the librarian pane), as the list, the page and the main
// window see it: the texts the list shows, and what becomes of a drop on the list. The
// answer of a drop is the drop's result.
class IFileListCtrl : public IFileListOwner {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    // Files of the computer dropped on the list.
    virtual wxDragResult OnFilesDropped(const SFileLocation& target, const wxArrayString& files,
                                        wxDragResult suggested) = 0;
    // Instrument files dragged from a list of this program. The data comes from outside
    // the program's control: check it before acting on it.
    virtual wxDragResult OnIdListDropped(const SFileLocation& target, const IDListDataObject& ids,
                                         wxDragResult suggested) = 0;
    // What the texts of the files' dependencies are worked out against: the session's
    // commands. Null while no instrument is connected.
    virtual ICommandEx* GetManagerCommand() = 0;
    // The sound-library banks whose sounds belong with what the list shows now, in order
    // (emptied first); an entry whose first number is -1 stands for every bank. Empty when
    // nothing of the library belongs to the shown bank.
    virtual void GetInstruments(std::vector<SoundLibrary::SBankCategory>& out) const = 0;
    virtual ~IFileListCtrl() = default;
};

} // namespace Orsk::FileManager::View
