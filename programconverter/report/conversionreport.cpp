/*
 * Turns the entries of converted programs into an HTML table, one row per program and one column
 * per section, and opens the page. NormaliseReport has to run over the entries before they are
 * written, since the writing functions take the sections as they find them. WriteReport creates
 * the folder, lets WriteReportStream fill the file and launches the document only after that
 * succeeded.
 */
#include "programconverter/report/conversionreport.h"

#include <algorithm>

#include "orsk/filemanager/format/eresult.h"
#include "orsk/filesystem/atomicfileoutputstream.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/prompt/ilauncher.h"
#include "programconverter/report/reportstream.h"

namespace programConverter {

void NormaliseReport(std::vector<SReportEntry>& entries)
{
    struct SName {
        std::string name;
        bool hasMessages;
    };
    std::vector<SName> names;
    for (const SReportEntry& entry : entries)
        for (const SReportSection& section : entry.sections)
            if (std::none_of(names.begin(), names.end(),
                             [&](const SName& n) { return n.name == section.name; }))
                names.push_back({section.name, false});

    // GetSection appends a missing section, so this pass also fills the gaps. The |= evaluates its
    // right side even when the flag is already true; a short-circuiting || would leave later
    // entries without the section.
    for (SReportEntry& entry : entries)
        for (SName& name : names)
            name.hasMessages |= !entry.GetSection(name.name).messages.empty();

    for (SReportEntry& entry : entries)
        std::erase_if(entry.sections, [&](const SReportSection& section) {
            return std::any_of(names.begin(), names.end(), [&](const SName& n) {
                return n.name == section.name && !n.hasMessages;
            });
        });
}

int CountProgramsWithIssues(const std::vector<SReportEntry>& entries)
{
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const SReportEntry& e) {
        return e.severity != SReportEntry::NO_ISSUE;
    }));
}

namespace {

std::string Join(const std::vector<std::string>& messages)
{
    std::string joined;
    for (const std::string& message : messages)
        joined += (joined.empty() ? "" : ", ") + message;
    return joined;
}

// Headings come from the first entry alone while each row writes its own sections, so the entries
// need equal sections in equal order. The list must not be empty.
void WriteTable(htmlReport::CReportStream& page, const std::vector<SReportEntry>& entries)
{
    page.BeginRow();
    page.Cell("Program");
    for (const SReportSection& section : entries.front().sections)
        page.Cell(wxString::FromUTF8(section.name));
    page.EndRow();

    for (const SReportEntry& entry : entries) {
        page.BeginRow(entry.severity == SReportEntry::NO_ISSUE ? "hide" : "");
        page.Cell(wxString::FromUTF8(entry.fileName));
        for (const SReportSection& section : entry.sections)
            page.Cell(wxString::FromUTF8(Join(section.messages)));
        page.EndRow();
    }
}

} // namespace

bool WriteReportStream(const std::vector<SReportEntry>& entries, const wxString& path)
{
    Orsk::FileSystem::CAtomicFileOutputStream file(path);
    if (!file.IsOk())
        return false;
    try {
        htmlReport::CReportStream page(file, "Program Conversion Report");
        page.Begin();
        if (!entries.empty())
            WriteTable(page, entries);
        page.End();
    } catch (Orsk::FileManager::Format::EResult) {
        return false;  // the temporary page is removed with the stream
    }
    return file.Commit();
}

bool WriteReport(const std::vector<SReportEntry>& entries, Orsk::Prompt::ILauncher& launcher)
{
    // The folder outlives this call because the launched application may read the page later.
    Orsk::FileSystem::CTempFolder folder(Orsk::FileSystem::CTempFolder::Mode_KeepUntilExit);
    if (!folder.IsOk())
        return false;
    const wxString path = folder.GetPath() + "/Conversion-Report.html";
    if (!WriteReportStream(entries, path))
        return false;
    // The launcher's answer is ignored: true means the page was written, not that it was opened.
    launcher.OpenDocument(path);
    return true;
}

} // namespace programConverter
