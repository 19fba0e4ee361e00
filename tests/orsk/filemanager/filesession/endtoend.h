#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/localfileptr.h"
#include "sim/instrumentprofile.h"
#include "tests/support/managersession.h"
#include "tests/support/recordingcallback.h"
#include "tests/support/scratchfolder.h"

namespace Sorvel::Test {

// The file manager over a virtual instrument of a model, on the loopback link ("loopback")
// or the virtual USB bus ("usb"), with a scratch folder for local files and a listener that
// records what the file layer reports.
class CEndToEnd {
public:
    // adjust changes the model's profile before the instrument is made.
    CEndToEnd(const std::string& link, const std::string& model,
              const std::function<void(Sim::SInstrumentProfile&)>& adjust = {});

    CManagerSession& Session() { return m_session; }
    Orsk::FileManager::CFileManager& Manager() { return m_session.Manager(); }
    IInstrumentLink& Link() { return *m_link; }

    // A local file of the partition's main kind in the folder "in", with a payload of that
    // many bytes.
    Orsk::FileManager::CLocalFilePtr Local(int partition, const wxString& name, size_t size);
    static Orsk::FileManager::CLocalFileCollection Collection(const std::vector<Orsk::FileManager::CLocalFilePtr>& files);
    // Runs until the manager is idle; true when no failure was reported on the way.
    bool Settle();
    // The failure and reconnect texts the listener heard, in order.
    std::vector<std::string> Failures();
    wxString NameAt(int partition, int bank, int location);

    Sim::SInstrumentProfile m_profile;
    CScratchFolder m_folder;
    CRecordingCallback m_listener;

private:
    std::unique_ptr<IInstrumentLink> m_link;
    CManagerSession m_session;
};

} // namespace Sorvel::Test
