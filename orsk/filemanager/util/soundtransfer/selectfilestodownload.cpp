/*
 * Builds one file filter from the model's partition and the program converter's source extensions,
 * shows it in the prompt's file chooser, and puts the chosen paths into the caller's collection
 * only when the user accepts.
 */
#include "orsk/filemanager/util/soundtransfer/selectfilestodownload.h"

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "programconverter/service/programconverter.h"

namespace Orsk::FileManager::Util {

ESelectResult SelectFilesToDownload(ICommandEx& command, Prompt::IPrompt& prompt,
                                    const Protocol::FileTransfer::SFileLocation& target,
                                    CLocalFileCollection& files, bool bundleMode, bool multiple)
{
    // An index outside the command interface's partitions falls back to the null partition, so
    // ModelPartition is called only with an index in range.
    const bool known = target.partition >= 0 && target.partition < command.GetPartitionCount();
    const Product::SPartition& partition =
        known ? ModelPartition(command, target.partition) : Product::SPartition::GetNull();
    Widget::SFileFilter filter = bundleMode ? partition.GetBundleFileFilter() : partition.GetFileFilter();
    const wxArrayString sources = programConverter::CProgramConverter::GetInstance().GetSourceExtensions(
        Product::GetProductId(), filter.GetFirstExtension());
    // The filter is a local copy, so the added extensions last for this one choice and do not
    // reach the partition's own filter.
    for (const wxString& source : sources)
        filter.AddExtension(source);

    Prompt::SFileChoice choice;
    choice.title = bundleMode ? filter.m_description + " Download" : wxString("Sound Download");
    choice.mode = multiple ? Prompt::SFileChoice::CHOOSE_OPEN_MULTIPLE : Prompt::SFileChoice::CHOOSE_OPEN;
    choice.folder = command.GetWorkingFolder();
    choice.filters.push_back(filter);
    wxArrayString paths;
    if (!prompt.ChooseFiles(choice, paths))
        return SELECT_CANCELLED;
    files.Reset(paths);
    return SELECT_OK;
}

} // namespace Orsk::FileManager::Util
