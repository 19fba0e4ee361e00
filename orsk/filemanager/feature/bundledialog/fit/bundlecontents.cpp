/*
 * Lists a bundle's files as an HTML table of type, name and size and has it shown through the
 * launcher. BuildBundleContents compares each file of the tree with the instrument, or looks it up
 * in the sound library when the bundle does not carry it, and groups the rows by type.
 * WriteBundleContents turns those groups into the page, and ShowBundleContents ties the two
 * together under a file name made from the bundle's. The groups are keyed by the type in lower
 * case, so the item noun that marks the bundle's own files must be in lower case too.
 */
#include "orsk/filemanager/feature/bundledialog/fit/bundlecontents.h"

#include <wx/filename.h>

#include "orsk/filemanager/feature/bundle/bundlefiletree.h"
#include "orsk/filemanager/format/formatstreamhtml.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/soundtransfer/autodeletereport.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"
#include "orsk/filemanager/util/soundtransfer/restore.h"
#include "orsk/filemanager/util/soundtransfer/suggestedfilelist.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/soundlibrary/soundnames.h"

namespace Orsk::FileManager::Feature::BundleDialog {

namespace {

using Protocol::FileTransfer::SPartitionInfo;

// Greys the names of files the instrument already holds.
class CContentsHTML : public Format::CFormatStreamHTML {
public:
    using CFormatStreamHTML::CFormatStreamHTML;
    // WriteContentRows gives the name cell this same class name; the two must stay equal, or the
    // names are no longer greyed.
    void AddStyle() override
    {
        Write("    .downloaded { \n");
        Write("      color: #7b8b94;\n");
        Write("    }\n");
    }
};

// Judges by the known sound names alone, as there is no file to examine. The piano names are asked
// first, so a name in both lists counts as a piano.
wxString SoundType(const wxString& name)
{
    const SoundLibrary::CSoundNames& names = SoundLibrary::CSoundNames::Get();
    if (names.Contains(SoundLibrary::CSoundNames::KIND_PIANO, name))
        return "Piano";
    if (names.Contains(SoundLibrary::CSoundNames::KIND_SAMPLE, name))
        return "Sample";
    return "UNKNOWN";
}

// Zero prints as a blank cell, because BuildBundleContents uses it for files of partitions that
// count places, whose size says nothing about room. A negative size means it could not be found
// out; 1572864 prints as "1.5 MB".
wxString SizeText(std::int64_t bytes)
{
    if (bytes == 0)
        return " ";
    if (bytes < 0)
        return "unknown";
    return wxString::Format("%.1f MB", double(bytes) / 1024.0 / 1024.0);
}

// Undoes the lower case of the map's keys for display: "piano" becomes "Piano".
wxString Capitalised(const wxString& type)
{
    return type.Left(1).Upper() + type.Mid(1).Lower();
}

bool WriteContentRows(const ContentMap& contents, const wxString& itemNoun, const wxString& title,
                      wxOutputStream& output)
{
    CContentsHTML html(output, title);
    html.Begin();
    html.BeginRow();
    html.Cell("File Type");
    html.Cell("File Name");
    html.Cell("File Size");
    html.EndRow();
    // The bundle's own files first, then the sounds they use.
    for (const bool own : {true, false})
        for (const auto& [type, rows] : contents) {
            // The first pass keeps the type equal to the item noun and the second keeps the rest,
            // so each group is written exactly once.
            if ((type == itemNoun) != own)
                continue;
            for (const SContentRow& row : rows) {
                html.BeginRow();
                html.Cell(Capitalised(type));
                html.Cell(row.text, row.downloaded ? wxString("downloaded") : wxString());
                html.Cell(row.size);
                html.EndRow();
            }
        }
    html.End();
    // Asked after End, so that a failure while closing the page counts as well.
    return html.GetStatus() == Format::OK;
}

} // namespace

// A missing tree or a failed collection gives an empty map, from which a page with just the
// heading row is written. The command and the restorer are dereferenced and must be set.
ContentMap BuildBundleContents(const CBankFitCheck::SSetup& setup)
{
    ContentMap contents;
    std::vector<CBundleFileTree::CNode*> nodes;
    if (setup.tree == nullptr || setup.tree->Collect(CBundleFileTree::COLLECT_ALL, nodes) != 0)
        return contents;
    SoundLibrary::CSoundLibrary* library =
        setup.library != nullptr ? setup.library : SoundLibrary::CSoundLibrary::GetInstance();
    for (const CBundleFileTree::CNode* node : nodes) {
        const wxString path = setup.tree->GetRootFolder() + wxFileName::GetPathSeparator() + node->GetName();
        const wxFileName name(node->GetName());
        const CLocalFilePtr file = CLocalFile::Create(path);
        wxString type;
        // Stays -1, shown as "unknown", unless one of the branches below finds a size.
        std::int64_t size = -1;
        bool downloaded = false;
        bool differs = false;
        bool unknown = false;
        // A file present under the bundle's root folder is compared by its content. One that is
        // absent is a sound the bundle merely refers to, so its type, size and state come from the
        // sound library and the restorer.
        if (file->Exists()) {
            type = CBankFitCheck::GetBundleFolder(node->GetName());
            const CPartition& partition = CBankFitCheck::FindPartitionByName(*setup.command, type);
            if (partition.GetProperties().HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED)) {
                size = 0;
            } else if (file->GetSize() >= 0) {
                size = std::int64_t(Util::CSuggestedFileList::BlockAlignedSize(partition, std::uint64_t(file->GetSize())));
            }
            Util::SCmpFileRes compared;
            // When the comparison fails, the three states stay false and the file is listed
            // without a remark.
            if (Util::CmpFile(partition, file, &compared) == 0) {
                // A file of that name is this one only where its content is known to be.
                downloaded = (compared.flags & Util::SCmpFileRes::ON_INSTRUMENT) != 0;
                differs = (compared.flags & Util::SCmpFileRes::kChanged) != 0;
                unknown = !differs && (compared.flags & Util::SCmpFileRes::UNVERIFIED) != 0;
            }
        } else {
            type = SoundType(name.GetName());
            size = setup.restore->GetLibraryFileSize(name.GetFullName());
            const wxString source = library->GetUrlForFile(name.GetName());
            downloaded = !source.empty() && library->GetMatcher().IsOnInstrument(source);
        }
        SContentRow row;
        row.text = name.GetName();
        if (differs)
            row.text += " (already downloaded, but content differs)";
        else if (unknown)
            row.text += " (the instrument holds one of that name, but cannot tell whether it is this one)";
        else if (downloaded)
            row.text += " (already downloaded)";
        // A name match that could not be verified is not greyed, since the file may still have to
        // be downloaded.
        row.downloaded = downloaded && !unknown;
        row.size = SizeText(size);
        contents[type.Lower()].push_back(row);
    }
    return contents;
}

wxString ContentListTitle(const wxString& bundleFile)
{
    const wxString name = wxFileName(bundleFile).GetFullName();
    return name.empty() ? wxString("Bundle Content List") : "Contents of " + name;
}

wxString ContentListFileName(const wxString& bundleFile)
{
    // The page's file is what the browser shows: the bundle's own name, made one safe file name.
    wxString name = wxFileName(bundleFile).GetName();
    // Both slashes are added to the platform's own forbidden characters, since a backslash is
    // legal in a Unix file name: "a\b" becomes "a_b". The extension is already gone by then.
    for (const wxUniChar unsafe : wxFileName::GetForbiddenChars() + "/\\")
        name.Replace(wxString(unsafe), "_");
    return name.empty() ? wxString("Bundle-Content-List.html") : name + " - Contents.html";
}

bool WriteBundleContents(const ContentMap& contents, const wxString& itemNoun, const wxString& title,
                         wxOutputStream& output)
{
    // The writer raises a short write (a full disk); it is this function's failure.
    try {
        // Failure arrives in two ways, as a status returned by the call or as a raised result;
        // both end as false.
        return WriteContentRows(contents, itemNoun, title, output);
    } catch (const Format::EResult) {
        return false;
    }
}

Util::SShownReport ShowBundleContents(const CBankFitCheck::SSetup& setup, Prompt::ILauncher& launcher)
{
    // Its own name: a content list is no list of removals, and opening one must not
    // replace the other.
    return Util::ShowAutoRemoveReport(
        ContentListFileName(setup.bundleFile), [&](wxOutputStream& output) {
            // The contents are gathered when the page is written, so it shows the instrument's
            // state at that moment. The noun is put in lower case to match the keys of the map;
            // otherwise the bundle's own files would lose their place at the top.
            return WriteBundleContents(BuildBundleContents(setup), setup.itemNoun.Lower(),
                                       ContentListTitle(setup.bundleFile), output);
        },
        launcher);
}

} // namespace Orsk::FileManager::Feature::BundleDialog
