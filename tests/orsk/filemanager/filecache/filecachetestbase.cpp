/*
 * Builds the files a cache test needs and reads back what the cache left behind. The inputs, the
 * data files and the index share one scratch folder, so a test lays them out first and then opens
 * a cache on that folder. Afterwards the folder is listed, or single files are checked, without
 * asking the cache itself.
 */
#include "tests/orsk/filemanager/filecache/filecachetestbase.h"

#include <stdexcept>
#include <unistd.h>

#include <wx/filename.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filesystem/filesystem.h"
#include "tests/support/containerwriter.h"
#include "tests/support/shellcommand.h"

namespace Sorvel::Test {

wxString CFileCacheTest::Sound(const wxString& name, const std::string& payload, wxString path) const
{
    if (path.empty())
        path = Input(name);
    SContainerFile file;
    file.type = "usmp";
    file.payload = payload;
    WriteContainer(path, file);
    return path;
}

void CFileCacheTest::Sparse(const wxString& path, double megabytes) const
{
    Orsk::FileSystem::MakeDir(wxFileName(path).GetPath());
    // Cuts the scratch folder and the separator off, as Write takes a relative path:
    // "<scratch>/cache/Data/a.usmp" becomes "cache/Data/a.usmp". The path must therefore lie
    // inside the scratch folder.
    m_scratch.Write(path.Mid(m_scratch.GetPath().length() + 1), "");
    // Grows the empty file just written: 1.5 megabytes give 1572864 bytes.
    if (::truncate(path.fn_str(), static_cast<off_t>(megabytes * 1048576.0)) != 0)
        throw std::runtime_error("cannot size a test file");
}

void CFileCacheTest::WriteIndex(const std::vector<SIndexEntry>& entries) const
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root version=\"1\">\n";
    for (const SIndexEntry& entry : entries)
        text += "  <entry date=\"" + entry.date + "\" time=\"" + entry.time + "\" name=\"" +
                entry.name + "\"/>\n";
    m_scratch.Write("cache/cache_db.xml", text + "</root>\n");
}

std::vector<std::string> CFileCacheTest::DataFiles() const
{
    std::vector<std::string> names;
    for (const std::string& path : m_scratch.List()) {
        const std::string prefix = "cache/Data/";
        // Folders are listed with a trailing slash and are left out.
        if (path.compare(0, prefix.size(), prefix) == 0 && path.back() != '/')
            names.push_back(path.substr(prefix.size()));
    }
    return names;
}

int32_t CFileCacheTest::CRCOf(const wxString& path)
{
    const Orsk::FileManager::CLocalFilePtr file = Orsk::FileManager::CLocalFile::Create(path);
    return file->GetMetaData()->GetCRC();
}

bool CFileCacheTest::WellFormed(const wxString& path)
{
    const SShellRun lint = RunShell("xmllint --noout " + Quoted(path));
    // Any output fails the test, even with exit status 0.
    EXPECT_EQ(lint.output, "");
    return lint.status == 0;
}

} // namespace Sorvel::Test
