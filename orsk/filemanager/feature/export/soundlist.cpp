/*
 * Renders one partition as an HTML table with a row per file. Write reads the live contents
 * through the command, picks the columns from the partition's flags and the product model, and has
 * the helpers turn each value into cell text. Nothing is cached, so a list shows the contents as
 * they stand when Write runs. A failing stream surfaces as an exception from the HTML writer and
 * leaves Write as WRITE_FAILED.
 */
#include "orsk/filemanager/feature/export/soundlist.h"

#include <vector>

#include <wx/datetime.h>

#include "orsk/filemanager/format/formatstreamhtml.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/bankinfo.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

// Empty for a bank that is negative or beyond the partition's real banks; the sign is checked
// first because the cast would turn -1 into a huge index.
wxString BankLabel(const CPartition& live, int32_t bank)
{
    if (bank < 0 || static_cast<size_t>(bank) >= live.GetInfo().RealBankCount())
        return wxString();
    return live.GetInfo().banks[static_cast<size_t>(bank)].GetLabel();
}

// Remark calls this only for files that are not FILE_OK, so the default covers just the codes not
// named here.
wxString FileStatusText(int32_t status)
{
    switch (status) {
    case CFile::FILE_STATUS_UNKNOWN: return "Unknown file status";
    case CFile::FILE_BROKEN: return "Invalid checksum";
    case CFile::FILE_UNSUPPORTED_VERSION: return "Unsupported version";
    case CFile::FILE_UNSUPPORTED_TYPE: return "Unsupported type";
    default: return "Unknown state";
    }
}

// The heading of each dependency column: the dependency's name and its label.
std::vector<wxString> DependencyHeadings(const Product::SBankLayout& layout)
{
    std::vector<wxString> headings;
    // Bounded by the array as well as by entryCount, so a count larger than the table cannot read
    // past its end.
    for (uint32_t i = 0; i < layout.entryCount && i < layout.entries.size(); ++i) {
        const auto& entry = layout.entries[i];
        wxString heading = entry.depIndex >= 0 && static_cast<size_t>(entry.depIndex) < layout.depNames.size()
                               ? layout.depNames[static_cast<size_t>(entry.depIndex)]
                               : wxString();
        if (layout.hasLabels && entry.labelIndex >= 0 && static_cast<size_t>(entry.labelIndex) < layout.labels.size())
            heading += " " + layout.labels[static_cast<size_t>(entry.labelIndex)];
        // Pushed even when the name index is out of range: an empty heading keeps the later
        // columns in their places.
        headings.push_back(heading);
    }
    return headings;
}

// The Info column: a damaged file's state; for a file with dependencies what it misses; for
// a sound the programs that use it.
wxString Remark(ICommandEx& command, const Product::SPartition& model, const CFile& file, const SFileLocation& where,
                bool dependencies)
{
    // A damaged file's state comes before anything about its dependencies or users.
    if (file.GetFileStatus() != CFile::FILE_OK)
        return FileStatusText(file.GetFileStatus());
    if (dependencies) {
        std::vector<SDepSpec> resolved, missing;
        // Without fetched dependencies nothing can be said about missing ones, so this gets a
        // warning of its own instead of an empty remark.
        if (Util::SplitDependencies(command, file, resolved, missing) == Util::SPLIT_NOT_FETCHED)
            return "WARNING: Sound dependencies not initialized!";
        if (!missing.empty())
            return wxString::Format("WARNING: %s is missing %d %s", model.GetItemNoun(),
                                    static_cast<int>(missing.size()), model.GetNouns().ShownPlural());
        return wxString();
    }
    std::vector<SFileLocation> users;
    const bool traced = Util::FindReferencingFiles(command, where, users) == Util::REFERENCES_DONE;
    if (!traced || users.empty())
        return "Unused";
    // No users was answered above, so the count is at least 1: one user takes the bare noun, three
    // take the noun with an "s".
    return wxString::Format("Used by %d %s%s", static_cast<int>(users.size()), model.GetNouns().ShownSingularAlt(),
                            users.size() == 1 ? "" : "s");
}

} // namespace

bool CSoundList::IsListed() const
{
    return m_command.GetPartition(m_partition) != nullptr &&
           !Util::ModelPartition(m_command, m_partition).GetFlags().hidden;
}

// A missing product or partition leaves its part of the name empty; the spaces, the day and the
// extension stay.
wxString CSoundList::GetFileName(const wxDateTime& day) const
{
    const Product::CProductBase* product = Product::GetProduct();
    const CPartition* live = m_command.GetPartition(m_partition);
    return (product ? product->GetName() : wxString()) + " " +
           Protocol::FileTransfer::SBankInfo::ToPathComponent(live ? live->GetName() : wxString()) + " " +
           day.Format("%Y-%m-%d") + ".html";
}

wxString CSoundList::ResultText(int result)
{
    switch (result) {
    case OPEN_FAILED: return "Unable to open stream";
    case WRITE_FAILED: return "Unable to write to stream";
    default: return "Unknown error";
    }
}

wxString CSoundList::VersionText(int32_t version)
{
    // -1 marks an undefined version. Above 99 the last two digits are the minor part, padded to
    // two places: 1234 gives "12.34" and 100 gives "1.00", while 99 stays "99".
    if (version == -1)
        return wxString();
    if (version > 99)
        return wxString::Format("%d.%02d", version / 100, version % 100);
    return wxString::Format("%d", version);
}

wxString CSoundList::SizeText(int64_t size, uint32_t blockSize, uint32_t overhead)
{
    if (size < 0)
        return wxString();
    int64_t bytes = size + overhead;
    // Rounds up to whole blocks after the overhead is added; a block size of 0 skips this and so
    // avoids dividing by zero. For 3000000 bytes, 16 overhead and 65536-byte blocks, 3000016 needs
    // 46 blocks, or 3014656 bytes, shown as "2.9 MB".
    if (blockSize > 0)
        bytes = (bytes + blockSize - 1) / blockSize * blockSize;
    return wxString::Format("%.1f MB", static_cast<double>(bytes) / 1048576.0);
}

CSoundList::EResult CSoundList::Write(wxOutputStream& output) const
{
    const CPartition* live = m_command.GetPartition(m_partition);
    // Tested before the model is looked up and before any output, so the stream is still untouched
    // on this return.
    if (live == nullptr)
        return OPEN_FAILED;
    const Product::SPartition& model = Util::ModelPartition(live);
    const SPartitionInfo& info = live->GetInfo();
    const bool dependencies = info.HasFlag(SPartitionInfo::FLAG_DEPENDENCIES);
    const bool sizes = !info.HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED);
    const bool categories = model.CanSetCategory();

    Format::CFormatStreamHTML html(output, wxString());
    try {
        html.Begin();
        html.BeginRow();
        // Cells match headings by position only, so each optional column must have the same
        // condition and the same place here and in the file loop below.
        for (const char* heading : {"Partition", "Bank", "Location", "Name"})
            html.Cell(heading);
        if (categories)
            html.Cell("Category");
        html.Cell("Version");
        if (sizes)
            html.Cell("Size");
        if (dependencies)
            for (const wxString& heading : DependencyHeadings(model.GetBankLayout()))
                html.Cell(heading);
        html.Cell("Info");
        html.EndRow();

        for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
            const SFileLocation& where = it->first;
            const CFile& file = *it->second;
            // A listed file can name another partition as its home; its partition name and bank
            // label then come from there, falling back to the listed partition when that one is
            // not available.
            const CPartition* home = m_command.GetPartition(where.partition);
            html.BeginRow();
            html.Cell(home ? home->GetName() : live->GetName());
            html.Cell(BankLabel(home ? *home : *live, where.bank));
            html.Cell(model.FormatLocation(static_cast<uint32_t>(where.location)));
            html.Cell(file.GetName());
            if (categories)
                html.Cell(Util::ModelPartition(m_command, where.partition)
                              .FormatCategory(static_cast<uint32_t>(file.GetCategory())));
            html.Cell(VersionText(file.GetVersion()));
            if (sizes)
                html.Cell(SizeText(file.GetSize(), info.eraseBlockSize, info.secondProperty));
            if (dependencies) {
                for (const SDepSpec& entry : file.GetDependencies()) {
                    const Util::CDepInfo dep(m_command, entry, live->GetName(), "sound");
                    // The prefix is for a dependency that is present but does not resolve; Resolve
                    // is not asked about one that is absent.
                    html.Cell((dep.IsPresent() && !dep.Resolve() ? "Not found: " : "") + dep.GetText());
                }
            }
            html.Cell(Remark(m_command, model, file, where, dependencies));
            html.EndRow();
        }
        // Kept inside the try, so a stream that fails on the closing part also makes the list
        // fail.
        html.End();
    } catch (Format::EResult) {
        // Part of the document may already be in the stream; the caller has to drop it.
        return WRITE_FAILED;
    }
    return WRITTEN;
}

} // namespace Orsk::FileManager::Feature
