/*
 * Composes the status text of one row from its fault, transfer state, dependencies and selection
 * text. Text returns a text already kept in the row; otherwise it first records a row that is
 * downloading or completed in m_completed and then builds the text, so FileStatusText can already
 * find the record through IsCompleted. Records are matched by file location and last until
 * ForgetCompleted empties them.
 */
#include "orsk/filemanager/view/filelistmodel/rowstatustexts.h"

#include <algorithm>

#include "orsk/filemanager/view/filelistmodel/ifilelistowner.h"
#include "orsk/product/partition/shownletters.h"
#include "orsk/product/webaddress.h"

namespace Orsk::FileManager::View {

namespace {

// A sound of the maker's whose name the instrument cannot show came garbled from an older
// system: a new copy from the maker replaces it. The user's own files (programs, presets)
// and names the instrument shows ("Señor Tango") get no such advice.
bool AdvisesSubstitute(const SPartitionFeatures& features, const wxString& name)
{
    return (features.isPiano || features.isSampleLibrary) && Product::FirstLetterNotShown(name) != 0;
}

} // namespace

// Both references are kept, not copied, so the owner and the features must outlive this object.
CRowStatusTexts::CRowStatusTexts(const IFileListOwner& owner, const SPartitionFeatures& features)
    : m_owner(owner), m_features(features)
{
}

CRowStatusTexts::~CRowStatusTexts() = default;

bool CRowStatusTexts::IsCompleted(const CItem& row) const
{
    const Protocol::FileTransfer::SFileLocation where = row.GetFileLocation();
    return std::any_of(m_completed.begin(), m_completed.end(),
                       [&](const auto& done) { return done->GetFileLocation() == where; });
}

wxString CRowStatusTexts::FileStatusText(const CItem& row) const
{
    // A fault ends the method here, so a broken file shows neither Completed nor its dependencies.
    switch (row.GetFileStatus()) {
    case CFile::FILE_OK:
        break;
    case CFile::FILE_STATUS_UNKNOWN:
        return "Unknown file status";
    case CFile::FILE_BROKEN:
        return "Broken - Invalid checksum";
    case CFile::FILE_UNSUPPORTED_VERSION:
        return "Unsupported version";
    case CFile::FILE_UNSUPPORTED_TYPE:
        return "Unsupported type";
    case CFile::FILE_UNSUPPORTED_FORMAT:
        return "Unsupported format";
    case CFile::FILE_NAME_ERROR:
        return "Name error";
    case CFile::FILE_MEMORY_POOL_EXHAUSTED:
        return "Memory pool is exhausted";
    default:
        return "Unknown state";
    }
    wxString text;
    int count = 0;
    if (IsCompleted(row))
        text = "Completed";
    else if (m_features.hasDependencies)
        text = m_owner.GetDependencyText(row, count);
    else if (m_features.localDependencies)
        text = m_owner.GetUsageText(row, count);
    const wxString selection = m_owner.GetSelectionText(row);
    if (!selection.empty())
        text = selection + " " + text;
    return text;
}

wxString CRowStatusTexts::Text(const CItem& row, bool transferStates)
{
    if (row.HasStatusText())
        return row.GetStatusText();
    if (row.IsPlaceholder())
        return wxString();
    const int32_t flag = row.GetTransferFlag();
    // The IsCompleted check keeps one record per file location, however often the text is asked
    // for.
    if ((flag == CFile::TRANSFER_COMPLETED || flag == CFile::TRANSFER_DOWNLOADING) && !IsCompleted(row))
        m_completed.push_back(std::make_unique<CItem>(row));

    // While transferStates is on, a transfer state hides the file's own state, faults included.
    wxString text = transferStates && flag != CFile::TRANSFER_NONE ? row.TransferFlagText(flag) : FileStatusText(row);
    if (AdvisesSubstitute(m_features, row.GetName())) {
        if (!text.empty())
            text += ", ";
        text += "Please Substitute this file with a new one from " + Product::GetMakerWebAddress() + ".";
    }
    // Without transferStates the text is not kept and is worked out again on the next call.
    if (transferStates)
        row.SetStatusText(text);
    return text;
}

bool CRowStatusTexts::HasMissingDependencies(const CItem& row) const
{
    if (!m_features.hasDependencies && !m_features.localDependencies)
        return false;
    // The text is discarded; the owner's count decides, also for local dependencies, where the
    // status column shows users instead.
    int count = 0;
    m_owner.GetDependencyText(row, count);
    return count > 0;
}

} // namespace Orsk::FileManager::View
