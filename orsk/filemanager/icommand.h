#pragma once

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/fileoperation.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "tavik/protocol/filetransfer/depspec.h"

namespace Orsk::Stream {
class IOutput;
}

namespace Orsk::FileManager {

class ICallback;
class CLocalFileCollection;
class IUploadSink;

// The file commands on the connected instrument. A command answers at once with an
// EResult; what happens later reaches the listener registered with AddCallback. A refused
// command leaves its explanation for GetErrorDetail.
class ICommand {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using SDepSpec = Tavik::Protocol::FileTransfer::SDepSpec;
    using Locations = std::vector<SFileLocation>;

    enum EResult : int {
        RESULT_SUCCESS = 0,
        RESULT_NOT_READY = 1,
        RESULT_UP_TO_DATE = 2,
        RESULT_CANCELLED = 3,
        RESULT_GENERIC_ERROR = 4,
        RESULT_ARGUMENT_ERROR = 5,
        RESULT_FILE_EXISTS = 6,
        RESULT_LOCAL_FILE_ERROR = 7,
        RESULT_INVALID_CHECKSUM = 8,
        RESULT_UNSUPPORTED_VERSION = 9,
        RESULT_LOCAL_FOLDER_ERROR = 10,
        RESULT_WRONG_TYPE = 11,
        RESULT_SEVERAL_PARTITIONS = 12,
        RESULT_FILE_SYSTEM_TOO_SMALL = 13,
        RESULT_BANK_TOO_SMALL = 14,
        RESULT_FILE_SYSTEM_FULL = 15,
        RESULT_PARTITION_NOT_REGISTERED = 16,
        RESULT_PARTITION_LIST_FULL = 17,
        RESULT_NOT_ALLOWED = 18,
        RESULT_NOT_CONNECTED = 19,
        RESULT_NOT_IMPLEMENTED = 20,  // a command this receiver does not carry out
    };

    // What a download does with an instrument file of the same name.
    enum EReplace : int32_t {
        REPLACE_NONE = 0,     // any value but the three below: the name must be free
        REPLACE_SAME_NAME = 1,
        REPLACE_CHANGED = 2,  // download only new and changed files, then as REPLACE_SAME_NAME
        REPLACE_ASK = 3,      // as REPLACE_CHANGED, asking the user per changed file
    };

    // Whether an upload puts each bank's files into a sub-folder "partition/bank" of the chosen
    // folder, and what names the bank there.
    enum EBankFolder : int {
        BANK_FOLDER_NONE = 0,   // the files go straight into the chosen folder
        BANK_FOLDER_NAME = 1,   // the bank's name as the instrument reported it
        BANK_FOLDER_LABEL = 2,  // the bank's label, its slashes made underscores
    };

    // The bits of SetFileProps' "what".
    enum EFileProps : int {
        PROPS_RENAME = 1,
        PROPS_CATEGORY = 2,
    };

    // The partition of RefreshPartition that means every partition with a listener.
    static constexpr int kEveryListenedPartition = 33;

    // The fixed text of a result; "Unknown error" outside EResult.
    static wxString ResultText(EResult result);
    // What an error box says: the detail of the last failure, or, where the session has
    // none to give (an empty detail, or the words that say there is none), the reason the
    // status line gives.
    static wxString BoxText(const wxString& detail, const wxString& reason);
    // The reason a status line gives for a refusal: the result's text, or, where that only
    // says the file layer refused its call ("Input argument error"), the first sentence of
    // the detail, which says why in the user's words.
    static wxString StatusReason(EResult result, const wxString& detail);

    virtual EResult AddCallback(int partition, ICallback* callback) = 0;
    virtual EResult DownloadFiles(const SDownloadTarget& target, const CLocalFileCollection& files,
                                  EReplace replace) = 0;
    virtual EResult Download(const SDownloadTarget& target, const CLocalFileCollection& files, EReplace replace) = 0;
    virtual EResult Upload(const Locations& locations, EBankFolder bankFolder, const wxString& folder) = 0;
    // As Upload with bank folders named by the banks' names, for a feature's own work folder whose files
    // go on into an archive: a file is reported done without waiting for the disk, since the
    // archive is made durable as a whole and the folder is thrown away after.
    virtual EResult UploadWorkFiles(const Locations& locations, const wxString& folder) = 0;
    // As Upload, each file into a stream the sink opens for it, in the order of locations.
    virtual EResult UploadToSink(const Locations& locations, IUploadSink* sink) = 0;
    virtual EResult UploadStream(const SFileLocation& location, Stream::IOutput* stream) = 0;
    virtual EResult Delete(const Locations& locations) = 0;
    virtual EResult Swap(const Locations& first, const Locations& second) = 0;
    virtual EResult Move(const Locations& sources, const Locations& destinations) = 0;
    virtual EResult Copy(const Locations& sources, const Locations& destinations) = 0;
    // what: EFileProps bits; names and categories run parallel to the locations.
    virtual EResult SetFileProps(int what, const Locations& locations, const wxArrayString& names,
                                 const std::vector<int32_t>& categories) = 0;
    virtual EResult Convert(const Locations& locations) = 0;
    // Erases the partition's deleted space (a clean).
    virtual EResult Erase(int partition) = 0;
    virtual EResult Format(int partition) = 0;
    virtual EResult GetDependency(const Locations& locations) = 0;
    virtual EResult SetDependency(const SFileLocation& location, const std::vector<SDepSpec>& dependencies) = 0;
    virtual EResult RefreshPartition(int partition) = 0;
    virtual wxString GetResultText(EResult result) = 0;
    virtual EResult SetFocus(const SFileLocation& location) = 0;
    virtual EResult GetFocus(int partition) = 0;
    // The explanation of the last refusal or failure.
    virtual wxString GetErrorDetail() = 0;
    virtual ~ICommand() = default;
};

} // namespace Orsk::FileManager
