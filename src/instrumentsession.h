#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/featurekinds.h"
#include "orsk/filemanager/filecache/filecacheresult.h"
#include "orsk/filemanager/icommand.h"
#include "orsk/usb/usbdevicefilter.h"
#include "src/windowlogic/contentcheck.h"

namespace Orsk::FileManager {
class CFileCache;
class CLocalFileCollection;
class CLocalFilePtr;
class ICommandEx;
struct SFileCacheSettings;
}
namespace Orsk::Progress {
class IProgress;
}
namespace Orsk::Protocol::FileTransfer {
struct SFileLocation;
}
namespace Orsk::SoundLibrary {
class IManager;
}

// The main window's narrow view of the session with the connected instrument: what the
// window asks of it. The protocol manager stands behind it; the window never reaches past
// it, and runs without one (no connection, instrument commands disabled) when none could
// be made.
class IInstrumentSession {
public:
    enum EQuit {
        QUIT_STARTED = 0,  // the end has begun: ISessionEvents::CloseWindow follows
        QUIT_REFUSED = 2,  // an operation runs; the session has told the user so
    };

    virtual ~IInstrumentSession() = default;

    // Asks the session to end. While an operation runs the session shows its own message
    // and refuses; otherwise it starts the end and calls CloseWindow when done (at once when
    // no instrument is connected).
    virtual EQuit RequestQuit() = 0;
    // Connected and synchronised.
    virtual bool IsReady() const = 0;
    virtual wxString GetWorkingFolder() const = 0;
    virtual void SetWorkingFolder(const wxString& folder) = 0;
    // What the sound library asks of the session (its file cache, the connected
    // instrument); null when the session offers nothing to it.
    virtual Orsk::SoundLibrary::IManager* GetLibraryManager() { return nullptr; }
    // The models the session can serve with their least OS versions, for the About box;
    // empty when the session knows none.
    virtual wxString GetSupportedProductsText() const { return wxString(); }
    // The file commands and the live partitions the pages and the inspector read; null when
    // the session offers none.
    virtual Orsk::FileManager::ICommandEx* GetCommand() { return nullptr; }
    // Where the pages and their panes send their status texts, errors and progress mode;
    // null when the session offers none.
    virtual Orsk::Progress::IProgress* GetProgress() { return nullptr; }
    // The connected instrument's file-transfer protocol version; 0 while none is connected.
    virtual int GetFileTransferVersion() const { return 0; }
    // Converts the programs of the partitions to the connected model's format.
    virtual void ConvertPrograms(const std::vector<std::uint32_t>& /*partitions*/) {}
    // With several instruments: a new look for them and the choice among them; letting the
    // connected one go.
    virtual void ShowChooser() {}
    virtual void ReleaseInstrument() {}
    // The local file cache and its settings as they are now; null and false where the
    // session has none.
    virtual Orsk::FileManager::CFileCache* GetFileCache() { return nullptr; }
    virtual bool GetFileCacheSettings(Orsk::FileManager::SFileCacheSettings&) { return false; }
    // Moves the cache to the settings' folder and applies its maximum: CACHE_OK when the
    // cache took all of it, else why not.
    virtual Orsk::FileManager::ECacheResult SetFileCacheSettings(const Orsk::FileManager::SFileCacheSettings&)
    {
        return Orsk::FileManager::CACHE_REFUSED;
    }
    // The backup, restore and export features; each shows its own dialogs and refusals and
    // answers its result, its "unavailable" where the session has the feature not.
    using CBackupFeature = Orsk::FileManager::Feature::CBackupFeature;
    using CExportFeature = Orsk::FileManager::Feature::CExportFeature;
    using CReplaceFeature = Orsk::FileManager::Feature::CReplaceFeature;
    virtual CBackupFeature::EBackupResult Backup() { return CBackupFeature::BACKUP_UNAVAILABLE; }
    virtual CBackupFeature::EBackupResult Restore() { return CBackupFeature::BACKUP_UNAVAILABLE; }
    virtual CExportFeature::EExportResult ExportSoundLists() { return CExportFeature::EXPORT_UNAVAILABLE; }

    // The transfers of whole banks and bundles and the replace feature's operations, as the
    // commands of the window start them; each shows its own dialogs, refusals and failures.
    // Without them a session answers "unavailable", or does nothing.
    using Locations = std::vector<Orsk::Protocol::FileTransfer::SFileLocation>;
    // Uploads the bank's files into a folder named after the bank inside folder. A session
    // without it answers as one that is not ready.
    virtual Orsk::FileManager::ICommand::EResult UploadBank(int /*partition*/, int /*bank*/, const wxString& /*folder*/)
    {
        return Orsk::FileManager::ICommand::RESULT_NOT_READY;
    }
    // Asks where to save the bundle (name: the one offered) and writes it; bank is -1 for a
    // selection.
    virtual void UploadToBundle(const Locations& /*locations*/, int /*bank*/, const wxString& /*name*/) {}
    // Downloads the bundle to the target; files receives the local files it used.
    virtual void DownloadBundle(const Orsk::FileManager::CLocalFilePtr& /*bundle*/,
                                const Orsk::Protocol::FileTransfer::SFileLocation& /*target*/,
                                Orsk::FileManager::CLocalFileCollection& /*files*/)
    {
    }
    // The local files the last bank download took.
    virtual void GetBankFeatureFiles(Orsk::FileManager::CLocalFileCollection& /*files*/) {}
    virtual CReplaceFeature::EReplaceResult Substitute(const Orsk::Protocol::FileTransfer::SFileLocation& /*location*/)
    {
        return CReplaceFeature::REPLACE_UNAVAILABLE;
    }
    virtual CReplaceFeature::EReplaceResult SubstituteWithChoice(const Locations& /*selection*/)
    {
        return CReplaceFeature::REPLACE_UNAVAILABLE;
    }
    virtual CReplaceFeature::EReplaceResult Relink(const Locations& /*programs*/, unsigned /*row*/)
    {
        return CReplaceFeature::REPLACE_UNAVAILABLE;
    }
    virtual void ReplaceWithFile(const Orsk::Protocol::FileTransfer::SFileLocation& /*location*/,
                                 const Orsk::FileManager::CLocalFilePtr& /*file*/)
    {
    }
};

// The progress of the session's running operation.
struct STransferProgress {
    double percent = 0;  // 0 to 100
    double rate = 0;     // KB/s
    bool estimateValid = false;
    double secondsLeft = 0;
};

// What the session tells the main window, always on the GUI thread.
class ISessionEvents {
public:
    virtual ~ISessionEvents() = default;

    // The instrument's partitions are known (again after a change of its content layout):
    // one page per partition, built before the partitions' contents arrive.
    virtual void BuildPartitionViews() = 0;
    // The live contents of a partition changed.
    virtual void OnPartitionUpdated(int partition) = 0;
    // The instrument took the computer's file at path whole, under whatever name it gave it.
    virtual void OnFileArrived(const wxString& path) = 0;
    // The result of a partition's content check, with the check's text.
    virtual void OnPartitionContentCheck(int partition, EContentCheck state, const wxString& message) = 0;
    // Every page selects the listed locations of its partition.
    virtual void SelectFiles(const std::vector<Orsk::Protocol::FileTransfer::SFileLocation>& locations) = 0;
    // Brings the partition's page forward with the bank selected.
    virtual void ShowPartition(int partition, int bank) = 0;

    // Connected and synchronised; keepStatus leaves the activity text as it is.
    virtual void OnInstrumentReady(bool keepStatus) = 0;
    virtual void OnInstrumentDisconnected() = 0;
    virtual void OnOperationStart() = 0;
    virtual void OnOperationEnd() = 0;
    // The session has ended: the window goes.
    virtual void CloseWindow() = 0;
    // A text for a field of the status bar (0 activity, 4 connection).
    virtual void SetStatus(const wxString& text, int field) = 0;
    // An error box; nothing when either text is empty.
    virtual void ShowError(const wxString& message, const wxString& caption) = 0;
    // Whether the running operation can be cancelled; forgets an earlier cancel request.
    virtual void SetCancellable(bool cancellable) = 0;
    // The running operation's progress; true when the user asked to cancel it.
    virtual bool OnTransferProgress(const STransferProgress& progress) = 0;
};

// The local file cache as the session is started with it.
struct SCacheSettings {
    bool enabled = true;
    wxString folder;
    std::uint32_t maxSizeMB = 0;
};

// Everything the window decides before the session starts.
struct SSessionSettings {
    Orsk::USB::SUSBDeviceFilter filter{Orsk::USB::SUSBDeviceFilter::ANY, 0};
    int protocolOptions = 0;  // 2 invalidation messages, 4 the display protocol
    int featureMask = 0;      // 2 backup, 4 bundle, 8 replace, 16 export, 32 conversion, 64 bank
    SCacheSettings cache;
    bool multipleDevices = false;
};

// Makes the session; may throw, and the window reports that.
using CSessionMaker =
    std::function<std::unique_ptr<IInstrumentSession>(const SSessionSettings&, ISessionEvents&)>;

// The maker the main window uses from now on; an empty one (the default) means the program
// has no session to offer and the window runs without a connection, saying nothing of it.
void SetInstrumentSessionMaker(CSessionMaker maker);
const CSessionMaker& GetInstrumentSessionMaker();
