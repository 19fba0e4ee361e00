#include "tests/orsk/soundlibrary/librarygenerator.h"

#include <algorithm>
#include <random>

namespace Sorvel::Test {

namespace {

// Item names as the library gives them; the first of each pair is the file's, the second
// the list's (with a "/" the file's name cannot hold).
struct SName {
    const char* file;
    const char* item;
};

constexpr SName kNames[] = {
    {"Warm Grand", "Warm Grand"},
    {"Bright Upright", "Bright / Upright"},
    {"C# Felt", "C# Felt"},
    {"50% Stage", "50% Stage"},
    {"Flügel Nocturne", "Flügel Nocturne"},
    {"Café Keys", "Café Keys"},
    {"Soft_Hammer", "Soft_Hammer"},
    {"Dark Tape #2", "Dark Tape #2"},
};

// Library and folder names, on the server as in the list.
constexpr const char* kLibraries[] = {"Factory", "Ålesund Extra", "Studio #3"};
constexpr const char* kFolders[] = {"Grand", "Upright & Tape", "50% Soft", "Vintage"};

std::string XmlEscaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// The name cut to the partition's longest, or padded to it with the seed's letters.
std::string Longest(size_t length, std::mt19937& random)
{
    std::string name = "Long";
    while (name.size() < length)
        name += static_cast<char>('a' + random() % 26);
    return name.substr(0, length);
}

} // namespace

SLibraryList GenerateLibraryList(const std::vector<SLibraryKind>& kinds, uint32_t seed)
{
    std::mt19937 random(seed);
    SLibraryList list;
    std::string libraries;
    for (size_t k = 0; k < kinds.size(); ++k) {
        const SLibraryKind& kind = kinds[k];
        const bool piano = kind.libraryType == "piano";
        const int major = kind.version / 100;
        // Names, some of which several folders hold.
        std::vector<SName> names(std::begin(kNames), std::end(kNames));
        std::shuffle(names.begin(), names.end(), random);
        names.resize(3 + random() % 3);
        const std::string longest = Longest(kind.longestName, random);
        names.push_back({longest.c_str(), longest.c_str()});
        // Each name's version: older than the instrument's format, the same or newer.
        std::vector<std::string> versions;
        for (size_t n = 0; n < names.size(); ++n)
            versions.push_back(std::to_string(std::max(1, major - 1 + static_cast<int>(random() % 3))) + "." +
                               std::to_string(random() % 10));
        const size_t libraryCount = 2 + random() % 2;
        size_t made = 0;
        for (size_t l = 0; l < libraryCount; ++l) {
            std::string banks;
            for (size_t f = 0; f < 2; ++f) {
                const std::string library = kLibraries[(l + k) % std::size(kLibraries)];
                const std::string folder = kFolders[(l * 2 + f + seed) % std::size(kFolders)];
                std::string items;
                for (size_t n = 0; n < names.size(); ++n) {
                    // The first name in every folder, the longest in the first only, the
                    // others in one folder or another.
                    const bool here = n == 0 || (n + 1 == names.size() ? made == 0 : random() % 2 == 0);
                    if (!here)
                        continue;
                    SLibrarySound sound;
                    sound.library = library;
                    sound.folder = folder;
                    sound.name = names[n].item;
                    sound.kind = k;
                    // Mostly one file name in every folder; now and then another version.
                    sound.version = random() % 4 == 0 ? std::to_string(major + 1) + "." + std::to_string(random() % 10)
                                                      : versions[n];
                    std::string file = names[n].file;
                    if (piano) {
                        // A piano file names its version after its name; blanks are "_".
                        std::replace(file.begin(), file.end(), ' ', '_');
                        file += "_" + sound.version;
                    }
                    file += "." + kind.extension;
                    sound.served = library + "/" + folder + "/" + file;
                    sound.address = "/" + sound.served;
                    sound.file.type = kind.type;
                    sound.file.bank = kind.bank;
                    sound.file.location = 0;
                    sound.file.version = kind.version;
                    // Content of its own for each file, namesakes included.
                    sound.file.payload = KindPayload(kind.type, kind.version, 256 + list.sounds.size() * 7 + seed % 97);
                    items += "      <instrument name=\"" + XmlEscaped(sound.name) + "\"><item version=\"" + sound.version +
                             "\"><file url=\"{base}" + XmlEscaped(sound.address) + "\" size_kb=\"1\"/></item></instrument>\n";
                    list.sounds.push_back(std::move(sound));
                    ++made;
                }
                banks += "    <bank name=\"" + XmlEscaped(folder) + "\" category=\"" + std::to_string(f + 1) + ",0\">\n" +
                         items + "    </bank>\n";
            }
            libraries += "  <lib name=\"" + XmlEscaped(kLibraries[(l + k) % std::size(kLibraries)]) + "\" type=\"" +
                         kind.libraryType + "\">\n" + banks + "  </lib>\n";
        }
    }
    list.document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<morvane datetime=\"d\">\n<sound_libraries>\n" +
                    libraries + "</sound_libraries>\n</morvane>\n";
    return list;
}

std::string ListWithBase(const SLibraryList& list, const std::string& base)
{
    std::string text = list.document;
    for (size_t at = text.find("{base}"); at != std::string::npos; at = text.find("{base}", at + base.size()))
        text.replace(at, 6, base);
    return text;
}

} // namespace Sorvel::Test
