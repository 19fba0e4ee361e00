// Any bytes as the learned-names file through the name tables' reader, then the tables
// written back: what the writer makes of whatever was read must load as XML again, or the
// next run would lose every learned name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "fuzz/abortonassert.h"
#include "orsk/soundlibrary/soundnames.h"

namespace {

using Orsk::SoundLibrary::CSoundNames;

// The tables keep their file in the user data folder: one of this process's own.
void UseOwnDataFolder()
{
    static const bool done = [] {
        const auto folder = std::filesystem::temp_directory_path()
                            / ("sorvel-fuzz-names-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        return true;
    }();
    (void)done;
}

// A file that cannot be read is kept aside under a numbered name, up to a bound after which
// it is left in place and nothing is saved over it: each input starts without the copies
// earlier ones left.
void RemoveBrokenCopies()
{
    const std::filesystem::path cache(CSoundNames::GetCacheFilePath().fn_str().data());
    const std::string prefix = cache.filename().string() + ".broken.";
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(cache.parent_path(), missing)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            std::filesystem::remove(entry.path());
    }
}

void WriteCacheFile(const uint8_t* data, size_t size)
{
    RemoveBrokenCopies();
    const wxString path = CSoundNames::GetCacheFilePath();
    std::FILE* file = std::fopen(path.fn_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AbortOnToolkitAssert();
    UseOwnDataFolder();
    CSoundNames& names = CSoundNames::Get();
    names.Reset();
    WriteCacheFile(data, size);
    names.LoadCache();
    names.LookupAny(CSoundNames::IdOf(wxString::FromUTF8(reinterpret_cast<const char*>(data), size)));

    names.SaveCache();
    wxLogNull quiet;
    wxXmlDocument written;
    if (!written.Load(CSoundNames::GetCacheFilePath(), "UTF-8"))
        std::abort();
    names.LoadCache();
    return 0;
}
