// One test body run over every model: a virtual instrument with the model's profile is
// connected over the loopback link, asked for its protocols and listed by the file-transfer
// client; the product factory picks the model from what the connection found, and the
// model, told the listed partitions, must have the partitions, flags, file kinds, checks,
// layouts, labels, categories and texts its description gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "orsk/codec/categoryorder.h"
#include "orsk/codec/scategory.h"
#include "orsk/codec/soundcategories.h"
#include "orsk/product/factory.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/product/factory/modelentry.h"
#include "orsk/product/partition/categorynames.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/ctrl/ctrlprotocol.h"
#include "orsk/protocol/ctrl/ictrlprotocol.h"
#include "orsk/usb/startupfilter.h"
#include "sim/loopbacklink.h"
#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"
#include "tests/orsk/product/partitiondescription.h"
#include "tests/support/eventpump.h"
#include "tests/support/filetransferdriver.h"

using namespace Orsk::Product;
using Sorvel::Test::CheckCodes;
using Sorvel::Test::Extensions;
using Sorvel::Test::FlagRow;

namespace {

constexpr unsigned kNone = CProductBase::kNoMaxOSVersion;
constexpr int kFileTransferSlot = 12;

struct SPartitionRow {
    const char* name;
    int32_t id;
    const char* noun;
    const char* flags;
    const char* kinds;       // extensions of the kinds taken
    const char* convertible; // extensions of the kinds taken after conversion
    std::vector<int32_t> checks;
    const char* bundle;      // bundle extension, empty without a bundle
    const char* layout;      // "<label> <partition>" per layout entry, then "/ <slot noun>"
    const char* nouns;       // singular and plural pairs: "alt|alt plural|used|used plural"
    const char* locations;   // location texts of 0, 4, 5 and 6
    const char* categories;  // ids, with "=name" where the model names one its own way
};

struct SModelRow {
    const char* profile;
    bool allowGeneric;
    const char* name;
    unsigned minOS, recommendedOS, maxOS;
    const char* backupExtension;
    const char* backupName;
    int lowestKey, highestKey;
    std::vector<int> contentVersions; // those of -1 to 3 the model supports
    std::vector<std::pair<const char*, const char*>> fileTypeNames;
    std::vector<SPartitionRow> partitions; // in the order the models add them; the
                                           // instrument may list them in another
};

std::ostream& operator<<(std::ostream& out, const SModelRow& row)
{
    return out << row.profile;
}

constexpr const char* kNativeFlags = "1 0 1 0 0 1 0 0 1 1 1 0 0 0 0 1";
constexpr const char* kNativeLocations = "1 5 6 7";

SPartitionRow Native(const char* name)
{
    return {name, 13, "file", kNativeFlags, "*", "", {}, "", "", "|||", kNativeLocations, ""};
}

const char* const kVarro4Categories = "30 1 34 33 3 4 5 6 8 10 32 11 13 14 15 16 17";

std::vector<SPartitionRow> Varro4Partitions()
{
    return {
        {"Performance", 3, "performance", "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0", "uv4p", "", {0},
         "uv4pbundle", "", "|||", kNativeLocations, kVarro4Categories},
        {"Program", 2, "program", "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0", "uv4s", "", {0}, "uv4sbundle",
         "", "|||", kNativeLocations, kVarro4Categories},
        {"Settings", 9, "file", "0 1 1 0 0 0 0 0 0 0 1 0 0 0 1 0", "uv4t", "", {}, "", "", "|||",
         kNativeLocations, ""},
    };
}

std::vector<SPartitionRow> OstraPartitions(bool second)
{
    return {
        Native("Piano (Native)"),
        {"Piano", 0, "piano", "0 1 0 0 0 0 1 0 0 0 1 0 1 1 0 0", "upno upno", "", {0}, "", "",
         "program|programs||", kNativeLocations, ""},
        Native("Pedal (Native)"),
        {"Piano Pedal", 10, "file", "0 0 1 0 0 0 0 0 0 0 1 0 0 0 0 0", "updl", "", {4, 0, 2}, "",
         "", "|||", kNativeLocations, ""},
        Native("Samp Lib (Native)"),
        {"Samp Lib", 1, "sample",
         second ? "0 1 0 0 0 0 1 1 0 0 1 0 1 1 0 1" : "0 1 0 0 0 0 0 1 0 1 1 0 1 1 0 1",
         second ? "usmp4" : "usmp3", second ? "usmp usmp3" : "usmp", {0}, "", "",
         "program|programs||", kNativeLocations, ""},
        {"Program", 2, "program", "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0", second ? "uo2p" : "uop", "",
         {0}, second ? "uo2pbundle" : "uopbundle",
         second ? "A Piano, A Samp Lib, B Piano, B Samp Lib / Slot" : "Piano, Samp Lib / ",
         "||piano/sample|pianos/samples", second ? "11 15 16 21" : "11 15 21 22",
         second ? "36 1 34 27 21 28 6 38 7 8 10 11 12 22 37 14 17 24=Electric_Piano "
                  "23=Digital_Piano 5=Effects 13=Choir 3=Percussion_Tuned"
                : "0 1 27 30 4 5 21 28 6 7 8 10 11 12 22 13 2 14 17 23=EPiano1 24=EPiano2"},
        {"Live", 8, "file", "0 1 1 0 0 0 0 0 0 0 1 0 0 0 0 0", second ? "uo2l" : "uol", "", {}, "",
         "", "|||", kNativeLocations, ""},
        {"Settings", 9, "file", "0 1 1 0 0 0 0 0 0 0 1 0 0 0 1 0", second ? "uo2t" : "uos", "", {},
         "", "", "|||", kNativeLocations, ""},
        Native("E2P FFS"),
    };
}

std::vector<SPartitionRow> DremoPartitions(const char* sampleKind)
{
    return {
        {"Samp Lib", 1, "sample", "0 1 0 0 0 0 0 1 1 0 1 0 1 0 0 1", sampleKind, "", {0}, "", "",
         "|||", kNativeLocations, ""},
        {"Program", 2, "program", "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0", "udg", "", {0}, "", "", "|||",
         kNativeLocations, "0 1 3 4 5 6 7 8 9 10 11 12 13 2 14 15 16 17"},
        {"SDremo", 13, "wave", "0 0 1 0 0 0 0 0 0 1 1 0 0 0 0 0", "uds", "", {0, 2}, "", "", "|||",
         kNativeLocations, ""},
        {"RAMFS", 13, "file", "0 0 1 0 0 0 0 0 0 0 1 0 0 0 0 0", "udr", "", {}, "", "", "|||",
         kNativeLocations, ""},
        {"System", 9, "file", "0 1 1 0 0 0 0 0 0 0 0 0 0 0 1 0", "udsy", "", {}, "", "", "|||",
         kNativeLocations, ""},
    };
}

// The first Brallo generation: pianos, whose locations the instrument numbers in its own
// order, then programs and synth programs.
std::vector<SPartitionRow> BralloPartitions(bool multiLocationPianos, const char* pianoKinds)
{
    return {
        Native("Native (FFS)"),
        {"Piano", 0, "piano",
         multiLocationPianos ? "0 1 0 1 1 0 1 0 0 0 1 0 1 0 0 0" : "0 1 0 0 1 0 1 0 0 0 1 0 1 0 0 0",
         pianoKinds, "", {0}, "", "", "|||", kNativeLocations, ""},
        {"Program", 2, "program", "0 1 0 0 0 1 0 0 0 0 1 0 0 0 0 0", "ubpg", "", {0}, "", "", "|||",
         kNativeLocations, ""},
        {"Synth", 4, "synth program", "0 1 0 0 0 1 0 0 0 0 1 0 0 0 0 0", "ubs", "", {0}, "", "",
         "|||", kNativeLocations, ""},
    };
}

const char* const kFennikCategories = "18 19 20 21 22 23=EPiano1 24=EPiano2 25 14 17";
constexpr const char* kSampleLibV1V2Flags = "0 1 0 0 0 0 0 1 0 0 1 0 1 0 0 1";

std::vector<SPartitionRow> Fennik3Partitions(const char* programLocations)
{
    return {
        Native("Native (Piano)"),
        Native("Native (Samp Lib)"),
        {"Piano", 0, "piano", "0 1 0 1 0 0 1 0 0 0 1 0 1 0 0 0", "upno", "", {0}, "", "", "|||",
         kNativeLocations, ""},
        {"Samp Lib", 1, "sample", kSampleLibV1V2Flags, "usmp", "", {0}, "", "", "|||",
         kNativeLocations, ""},
        {"Program", 2, "program", "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0", "ufpg", "", {0}, "", "", "|||",
         programLocations, kFennikCategories},
        {"Live", 8, "file", "0 0 1 0 0 0 0 0 0 0 1 0 0 0 0 0", "ufli", "", {}, "", "", "|||",
         kNativeLocations, ""},
        {"System", 9, "file", "0 0 1 0 0 0 0 0 0 0 1 0 0 0 1 0", "ufsy", "", {}, "", "", "|||",
         kNativeLocations, ""},
        {"Organ Presets", 11, "preset", "0 1 0 0 0 0 1 0 0 0 1 0 0 0 0 0", "ufop", "", {0}, "", "",
         "|||", kNativeLocations, ""},
    };
}

std::vector<SPartitionRow> Fennik4Partitions()
{
    return {
        Native("Piano (Native)"),
        Native("Samp Lib (Native)"),
        {"Piano", 0, "piano", "0 1 0 0 0 0 1 0 0 0 1 0 1 1 0 0", "upno", "", {0}, "", "",
         "program|programs||", kNativeLocations, ""},
        {"Samp Lib", 1, "sample", "0 1 0 0 0 0 0 1 0 0 1 0 1 1 0 1", "usmp", "", {0}, "", "",
         "program|programs||", kNativeLocations, ""},
        {"Program", 2, "program", "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0", "uf4p", "", {0}, "uf4pb",
         "Piano/Samp Lib / ", "||piano/sample|pianos/samples", "01:1 02:1 02:2 02:3",
         kFennikCategories},
        {"Live", 8, "file", "0 1 1 0 0 0 0 0 0 0 1 0 0 0 0 0", "uf4l", "", {}, "", "", "|||",
         kNativeLocations, ""},
        {"Settings", 9, "file", "0 1 1 0 0 0 0 0 0 0 1 0 0 0 1 0", "uf4s", "", {}, "", "", "|||",
         kNativeLocations, ""},
    };
}

// Units with set lists: the set list uses programs, four to a song.
std::vector<SPartitionRow> Fennik5Partitions(bool setLists)
{
    return {
        Native("Piano (Native)"),
        {"Piano", 0, "piano", "0 1 0 0 0 0 1 0 0 0 1 0 1 1 0 0", setLists ? "upno upno" : "upno",
         "", {0}, "", "", "program|programs||", kNativeLocations, ""},
        Native("Samp Lib (Native)"),
        {"Samp Lib", 1, "sample",
         setLists ? "0 1 0 0 0 0 0 1 0 1 1 0 1 1 0 1" : "0 1 0 0 0 0 0 1 0 0 1 0 1 1 0 1", "usmp",
         "", {0}, "", "", "program|programs||", kNativeLocations, ""},
        {"Program", 2, "program",
         setLists ? "0 1 0 0 0 1 0 0 0 0 1 0 0 1 0 0" : "0 1 0 0 0 1 0 0 0 0 1 0 0 0 0 0", "uf5p",
         "", {0}, "uf5pbundle", "Piano, Samp Lib / ",
         setLists ? "song|songs|piano/sample|pianos/samples" : "||piano/sample|pianos/samples",
         kNativeLocations, kFennikCategories},
        {"Set List", 7, "song",
         setLists ? "0 1 0 0 0 1 0 0 0 0 1 0 0 0 0 0" : "0 1 1 0 0 1 0 0 0 0 1 0 0 0 0 0", "uf5t",
         "", {0}, setLists ? "uf5tbundle" : "",
         setLists ? "A Program, B Program, C Program, D Program / Program" : "",
         setLists ? "||program|programs" : "|||", kNativeLocations, ""},
        {"Live", 8, "file", "0 1 1 0 0 0 0 0 0 0 1 0 0 0 0 0", "uf5l", "", {}, "", "", "|||",
         kNativeLocations, ""},
        {"Settings", 9, "file", "0 1 1 0 0 0 0 0 0 0 1 0 0 0 1 0", "uf5s", "", {}, "", "", "|||",
         kNativeLocations, ""},
    };
}

const char* const kOrganCategories = "18 20 19 26 17";

// The Merk2 takes any file into "Pipe (Native)" and backs its pipe sounds up.
std::vector<SPartitionRow> OrganPartitions(bool merk2, const char* program, const char* bundle,
                                           const char* live, const char* settingsName,
                                           const char* settings)
{
    return {
        {"Pipe (Native)", 13, "file",
         merk2 ? "1 0 1 0 0 0 0 0 1 0 1 0 0 0 0 0" : "0 0 1 0 0 0 0 0 1 0 1 0 0 0 0 0", "", "", {},
         "", "", "|||", kNativeLocations, ""},
        {"Pipe", 12, "file",
         merk2 ? "0 1 1 0 0 0 0 0 0 0 1 0 0 0 0 0" : "0 0 1 0 0 0 0 0 0 0 1 0 0 0 0 0", "upip", "",
         {0, 2}, "", "", "|||", kNativeLocations, ""},
        {"Program", 2, "program", "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0", program, "", {0}, bundle, "",
         "|||", kNativeLocations, kOrganCategories},
        {"Live", 8, "file", "0 0 1 0 0 0 0 0 0 0 1 0 0 0 0 0", live, "", {}, "", "", "|||",
         kNativeLocations, ""},
        {settingsName, 9, "file", "0 1 1 0 0 0 0 0 0 0 1 0 0 0 1 0", settings, "", {}, "", "", "|||",
         kNativeLocations, ""},
    };
}

std::vector<SPartitionRow> Tolva3Partitions()
{
    std::vector<SPartitionRow> rows =
        OrganPartitions(false, "ut3p", "ut3pbundle", "ut3l", "Settings", "ut3t");
    rows.push_back(Native("E2P FFS"));
    return rows;
}

const char* const kBralloProgramCategories =
    "0 1 27 30 4 5 21 28 6 7 8 10 11 12 22 13 2 14 17 23=EPiano1 24=EPiano2";

// The sound partitions every Brallo from the second on lists first.
std::vector<SPartitionRow> BralloSoundPartitions(SPartitionRow piano, bool pedal,
                                                 SPartitionRow samples)
{
    std::vector<SPartitionRow> rows = {Native("Piano (Native)"), piano, Native("Pedal (Native)")};
    if (pedal) {
        rows.push_back({"Piano Pedal", 10, "file", "0 0 1 0 0 0 0 0 0 0 1 0 0 0 0 0", "updl", "",
                        {4, 0, 2}, "", "", "|||", kNativeLocations, ""});
    }
    rows.push_back(Native("Samp Lib (Native)"));
    rows.push_back(samples);
    return rows;
}

std::vector<SPartitionRow> Brallo2Partitions(bool current)
{
    const char* pianoFlags = "0 1 0 0 0 0 1 0 0 0 1 0 1 1 0 0";
    std::vector<SPartitionRow> rows = BralloSoundPartitions(
        {"Piano", 0, "piano", current ? pianoFlags : "0 1 0 0 0 0 1 0 0 0 1 0 1 0 0 0",
         current ? "upno upno" : "upno", "", {0}, "", "",
         current ? "program|programs||" : "|||", "1 5 6 7", ""},
        current,
        {"Samp Lib", 1, "sample",
         current ? "0 1 0 0 0 0 0 1 0 1 1 0 1 1 0 1" : "0 1 0 0 0 0 0 1 0 1 1 0 1 0 0 1",
         "usmp", "", {0}, "", "",
         current ? "program/synth program|programs/synth programs||" : "|||", kNativeLocations,
         ""});
    const std::vector<int32_t> programChecks =
        current ? std::vector<int32_t>{0, 3} : std::vector<int32_t>{0};
    rows.push_back({"Program", 2, "program", "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0", "ub2p", "",
                    programChecks, current ? "ub2pb" : "",
                    current ? "A Piano, A Samp Lib, B Piano, B Samp Lib / Slot" : "",
                    current ? "||piano/sample|pianos/samples" : "|||", "01:1 01:5 02:1 02:2",
                    kBralloProgramCategories});
    rows.push_back({"Synth", 4, "synth program", "0 1 0 0 0 1 0 0 0 0 1 0 0 0 0 0", "ub2s", "",
                    programChecks, current ? "ub2synthpb" : "",
                    current ? "Samp Lib / " : "", current ? "||sample|samples" : "|||",
                    kNativeLocations, kBralloProgramCategories});
    rows.push_back({"Live", 8, "file", "0 1 1 0 0 0 0 0 0 0 1 0 0 0 0 0", "ub2l", "", {}, "",
                    "", "|||", kNativeLocations, ""});
    rows.push_back({"Settings", 9, "file", "0 1 1 0 0 0 0 0 0 0 1 0 0 0 1 0", "ub2y", "", {},
                    "", "", "|||", kNativeLocations, ""});
    return rows;
}

std::string Brallo3SynthCategories()
{
    std::string text;
    for (auto it = Orsk::Codec::CCategoryOrder::Begin(); it != Orsk::Codec::CCategoryOrder::End();
         it.Next()) {
        const Orsk::Codec::SCategory pair = it.Get();
        wxString name = Orsk::Codec::FormatCategoryName(static_cast<unsigned>(pair.category),
                                                        static_cast<unsigned>(pair.subCategory),
                                                        false);
        name.Replace(" ", "_");
        text += (text.empty() ? "" : " ") +
                std::to_string(Orsk::Codec::MakeCategoryCode(pair.category, pair.subCategory)) +
                "=" + name.ToStdString();
    }
    return text;
}

std::vector<SPartitionRow> Brallo3Partitions(const char* synthCategories)
{
    std::vector<SPartitionRow> rows = BralloSoundPartitions(
        {"Piano", 0, "piano", "0 1 0 0 0 0 1 0 0 0 1 0 1 1 0 0", "upno upno", "", {0}, "", "",
         "program|programs||", kNativeLocations, ""},
        true,
        {"Samp Lib", 1, "sample", "0 1 0 0 0 0 0 1 0 1 1 0 1 1 0 1", "usmp3", "usmp", {0}, "",
         "", "program/synth preset|programs/synth presets||", kNativeLocations, ""});
    rows.push_back({"SDremo", 13, "file", "0 0 1 0 0 0 0 0 0 0 1 0 0 0 0 0", "usmp3", "",
                    {0, 2, 1, 0}, "", "", "|||", kNativeLocations, ""});
    rows.push_back({"Program", 3, "program", "0 1 0 0 0 1 0 0 0 1 1 0 0 1 0 0", "ub3f", "", {0},
                    "ub3fb", "A Piano, A Samp Lib, B Piano, B Samp Lib / Slot",
                    "song|songs|piano/sample|pianos/samples", "11 15 21 22",
                    kBralloProgramCategories});
    rows.push_back({"Song", 7, "song", "0 1 0 0 0 1 0 0 0 0 1 0 0 0 0 0", "ub3s", "", {0},
                    "ub3sbundle", "1 Program, 2 Program, 3 Program, 4 Program, 5 Program / Program",
                    "||program|programs", kNativeLocations, ""});
    rows.push_back({"Synth", 4, "synth preset", "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0", "ub3y", "",
                    {0}, "ub3synthpb", "Samp Lib / ", "||sample|samples", kNativeLocations,
                    synthCategories});
    rows.push_back({"Live", 8, "file", "0 1 1 0 0 0 0 0 0 0 1 0 0 0 0 0", "ub3l", "", {}, "",
                    "", "|||", kNativeLocations, ""});
    rows.push_back({"Settings", 9, "file", "0 1 1 0 0 0 0 0 0 0 1 0 0 0 1 0", "ub3t", "", {}, "",
                    "", "|||", kNativeLocations, ""});
    rows.push_back(Native("E2P FFS"));
    return rows;
}

const char* const kBrallo4Categories =
    "9=Piano_Acoustic 23=Piano_Electric 7=Organ/Acc 2=Wind/Brass 47=Wind/Brass_Solo "
    "11=Strings 48=Strings_Solo 42=Guitar/Plucked 3=Tuned_Perc 13=Choir/Vocal 1=Bass "
    "44=Synth_Bass 52=Synth_Brass 6=Synth_Lead 45=Synth_Classic 46=Synth_Pad 51=Synth_Piano "
    "49=Synth_Strings 30=Seq/Arp 50=Mellotron 41=Combi 40=Misc 14=User 17=<None>";

std::vector<SPartitionRow> Brallo4Partitions()
{
    std::vector<SPartitionRow> rows = BralloSoundPartitions(
        {"Piano", 0, "piano", "0 1 0 0 0 0 1 0 0 0 1 0 1 1 0 0", "upno upno", "", {0}, "", "",
         "program/piano preset|programs/piano presets||", kNativeLocations, ""},
        true,
        {"Samp Lib", 1, "sample", "0 1 0 0 0 0 1 1 0 0 1 0 1 1 0 1", "usmp4", "usmp usmp3", {0},
         "", "", "program/synth preset|programs/synth presets||", kNativeLocations, ""});
    rows.push_back({"Program", 3, "program", "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0", "ub4p", "", {0},
                    "ub4pbundle",
                    "Piano A Piano, Synth A Samp Lib, Piano B Piano, Synth B Samp Lib, Synth C "
                    "Samp Lib / ",
                    "||piano/sample|pianos/samples", "11 15 16 17", kBrallo4Categories});
    rows.push_back({"Synth Preset", 4, "synth preset", "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0", "ub4y",
                    "", {0}, "ub4ybundle", "A Samp Lib, B Samp Lib, C Samp Lib / Layer",
                    "||sample|samples", kNativeLocations, kBrallo4Categories});
    rows.push_back({"Organ Preset", 5, "organ preset", "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0", "ub4o",
                    "", {0}, "", "", "|||", kNativeLocations, "18 20 19 26 17"});
    rows.push_back({"Piano Preset", 6, "piano preset", "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0", "ub4n",
                    "", {0}, "ub4nbundle", "A Piano, B Piano / Layer", "||piano|pianos",
                    kNativeLocations, "21 22 23 27 40 24=Digital"});
    rows.push_back({"Live", 8, "file", "0 1 1 0 0 0 0 0 0 0 1 0 0 0 0 0", "ub4l", "", {}, "",
                    "", "|||", kNativeLocations, ""});
    rows.push_back({"Settings", 9, "file", "0 1 1 0 0 0 0 0 0 0 1 1 0 0 1 0", "ub4t ub4g", "",
                    {}, "", "", "|||", kNativeLocations, ""});
    rows.push_back(Native("E2P FFS"));
    return rows;
}

// The stage pianos of the first generations. The Lunder has no pedal sounds, samples or
// program bundles; generations 2 and 3 list them with a "Piano Pedal" partition.
constexpr const char* kPianoFlags = "0 1 0 0 0 0 1 0 0 0 1 0 1 1 0 0";
constexpr const char* kLiveFlags = "0 1 1 0 0 0 0 0 0 0 1 0 0 0 0 0";
constexpr const char* kSettingsFlags = "0 1 1 0 0 0 0 0 0 0 1 0 0 0 1 0";
constexpr const char* kProgramFlags = "0 1 0 0 0 1 0 0 0 1 1 0 0 0 0 0";

std::vector<SPartitionRow> LunderPartitions()
{
    return {
        Native("Piano (Native)"),
        {"Piano", 0, "piano", "0 1 0 0 0 0 1 0 0 0 1 0 1 0 0 0", "upno", "", {0}, "", "", "|||",
         kNativeLocations, ""},
        Native("Pedal (Native)"),
        {"Program", 2, "program", kProgramFlags, "ulpg", "", {0}, "", "", "|||", kNativeLocations,
         ""},
        {"Live", 8, "file", kLiveFlags, "ulli", "", {}, "", "", "|||", kNativeLocations, ""},
        {"System", 9, "file", kSettingsFlags, "ulsy", "", {}, "", "", "|||", kNativeLocations, ""},
    };
}

struct SLunderGeneration {
    const char* pianoKinds;
    const char* sampleFlags;
    const char* program; // the kind; the bundle, live and settings kinds follow from it
    const char* bundle;
    const char* live;
    const char* settings;
    const char* locations;
    const char* categories;
};

std::vector<SPartitionRow> Lunder2Partitions(const SLunderGeneration& g)
{
    return {
        Native("Piano (Native)"),
        {"Piano", 0, "piano", kPianoFlags, g.pianoKinds, "", {0}, "", "", "program|programs||",
         kNativeLocations, ""},
        Native("Piano Pedal (Native)"),
        {"Piano Pedal", 10, "file", "0 0 1 0 0 0 0 0 0 0 1 0 0 0 0 0", "updl", "", {0, 2}, "", "",
         "|||", kNativeLocations, ""},
        Native("Samp Lib (Native)"),
        {"Samp Lib", 1, "sample", g.sampleFlags, "usmp", "", {0}, "", "", "program|programs||",
         kNativeLocations, ""},
        {"Program", 2, "program", "0 1 0 0 0 1 0 0 0 0 1 0 0 0 0 0", g.program, "", {0}, g.bundle,
         "Piano, Samp Lib / ", "||piano/sample|pianos/samples", g.locations, g.categories},
        {"Live", 8, "file", kLiveFlags, g.live, "", {}, "", "", "|||", kNativeLocations, ""},
        {"Settings", 9, "file", kSettingsFlags, g.settings, "", {}, "", "", "|||",
         kNativeLocations, ""},
    };
}

const SLunderGeneration kLunder2 = {"upno", "0 1 0 0 0 0 0 1 0 0 1 0 1 1 0 1", "ul2p", "ul2pb",
                                    "ul2l", "ul2s", "01:1 01:5 02:1 02:2", ""};
const SLunderGeneration kLunder3 = {"upno upno", "0 1 0 0 0 0 0 1 0 1 1 0 1 1 0 1", "ul3p",
                                    "ul3pbundle", "ul3l", "ul3s", "01 05 11 12",
                                    "21 22 23=EPiano1 24=EPiano2 25 14 17"};

// The later generations follow the Ostra models with their own kinds.
std::vector<SPartitionRow> OstraDesignPartitions(bool second, const char* pianoKinds,
                                                 const char* program, const char* bundle,
                                                 const char* live, const char* settings,
                                                 const char* locations)
{
    std::vector<SPartitionRow> rows = OstraPartitions(second);
    rows[1].kinds = pianoKinds;
    rows[6].kinds = program;
    rows[6].bundle = bundle;
    rows[6].locations = locations;
    rows[7].kinds = live;
    rows[8].kinds = settings;
    return rows;
}

const char* const kVarroA1Categories = "1 34 3 4 5 6 7 9 8 32 11 13 14 15 16 17";

std::vector<SPartitionRow> VarroA1Partitions()
{
    return {
        {"Performance", 3, "performance", kProgramFlags, "uvap", "", {0}, "uvapbundle", "", "|||",
         kNativeLocations, kVarroA1Categories},
        {"Program", 2, "program", kProgramFlags, "uvas", "", {0}, "uvasbundle", "", "|||",
         kNativeLocations, kVarroA1Categories},
        {"Settings", 9, "file", kSettingsFlags, "uvat", "", {}, "", "", "|||", kNativeLocations, ""},
    };
}

// Sorted samples take the bank of their category and keep it; unsorted ones have a
// "Transient" partition beside them.
std::vector<SPartitionRow> Dremo2Partitions(bool sorted)
{
    std::vector<SPartitionRow> rows = {
        Native("Samp Lib (Native)"),
        {"Samp Lib", 1, "sample",
         sorted ? "0 1 0 0 0 0 1 1 0 0 1 0 1 1 0 1" : "0 1 0 0 0 0 0 1 0 1 1 0 1 1 0 1", "usmp3",
         "usmp", {0}, "", "", "program|programs||", kNativeLocations, ""},
        {"Program", 3, "program", kProgramFlags, "ud2p", "", {0}, "ud2pbundle",
         "A Samp Lib, B Samp Lib, C Samp Lib, D Samp Lib / Slot", "||sample|samples",
         "1:1 1:5 2:1 2:2", "30 36 1 34 4 5 10 6 7 8 3 9 35 11 12 13 37 14 17"},
        {"Live", 8, "file", kLiveFlags, "ud2l", "", {}, "", "", "|||", kNativeLocations, ""},
        {"Settings", 9, "file", kSettingsFlags, "ud2s", "", {}, "", "", "|||", kNativeLocations,
         ""},
        Native("E2P FFS"),
    };
    if (!sorted) {
        rows.insert(rows.begin() + 2, {"Transient", 13, "file", "0 0 1 0 0 0 0 0 0 0 1 0 0 0 0 0",
                                       "usmp3", "", {}, "", "", "|||", kNativeLocations, ""});
    }
    return rows;
}

std::string GenericCategories()
{
    std::string ids;
    for (int id = 0; id <= 52; ++id) {
        ids += (id == 0 ? "" : " ") + std::to_string(id);
    }
    return ids;
}

const std::vector<SModelRow>& Models()
{
    static const std::string genericCategories = GenericCategories();
    static const std::string brallo3SynthCategories = Brallo3SynthCategories();
    static const std::vector<SModelRow> rows = {
        {"generic", true, "Generic", 0, 0, kNone, "ubackup", "Ulvo Generic Backup", 0, 0,
         {-1, 0, 1, 2, 3},
         {{"ubackup", "Generic Backup"}, {"txt", "Unsupported File Extension: txt"}},
         {{"Generic", 13, "file", "1 1 0 0 0 1 0 0 1 1 1 0 0 0 0 1", "*", "", {}, "", "", "|||",
           kNativeLocations, genericCategories.c_str()}}},
        {"varro4-ftv7", false, "Ulvo Varro 4", 100, 112, 112, "uv4b", "Ulvo Varro 4 Backup", 36, 84,
         {0},
         {{"uv4p", "Ulvo Varro 4 Performance"}, {"UV4SBUNDLE", "Ulvo Varro 4 Program Bundle"}},
         Varro4Partitions()},
        {"varro4-ftv8", false, "Ulvo Varro 4", 113, 130, kNone, "uv4b", "Ulvo Varro 4 Backup", 36,
         84, {0, 1}, {{"uv4b", "Ulvo Varro 4 Backup"}}, Varro4Partitions()},
        {"ostra", false, "Ulvo Ostra", 150, 150, kNone, "uob", "Ulvo Ostra Backup", 21, 108, {0},
         {{"uop", "Ulvo Ostra Program"},
          {"uopbundle", "Ulvo Ostra Program Bundle"},
          {"usmp3", "Ulvo Ostra Sample"},
          {"usmp", "Unsupported File Extension: usmp"}},
         OstraPartitions(false)},
        {"ostra2", false, "Ulvo Ostra 2", 100, 100, kNone, "uo2b", "Ulvo Ostra 2 Backup", 21, 108,
         {0}, {{"upno", "Ulvo Ostra 2 Piano"}, {"updl", "Ulvo Ostra 2 File"}},
         OstraPartitions(true)},
        {"ostra2-73", false, "Ulvo Ostra 2", 100, 100, kNone, "uo2b", "Ulvo Ostra 2 Backup", 28,
         100, {0}, {}, OstraPartitions(true)},
        {"brallo2", false, "Ulvo Brallo 2", 100, 300, kNone, "ub2b", "Ulvo Brallo 2 Backup", 29,
         101, {0},
         {{"ub2p", "Ulvo Brallo 2 Program"},
          {"ub2synthpb", "Ulvo Brallo 2 Synth Program Bundle"},
          {"ub2b", "Ulvo Brallo 2 Backup"}},
         Brallo2Partitions(true)},
        {"brallo2-ftv6", false, "Ulvo Brallo 2", 100, 300, kNone, "ub2exb",
         "Ulvo Brallo 2 EX Backup", 29, 101, {0},
         {{"ub2pb", "Unsupported File Extension: ub2pb"}, {"updl", "Unsupported File Extension: updl"}},
         Brallo2Partitions(false)},
        {"brallo3", false, "Ulvo Brallo 3", 250, 254, kNone, "ub3b", "Ulvo Brallo 3 Backup", 29,
         101, {3},
         {{"ub3f", "Ulvo Brallo 3 Program"}, {"ub3sbundle", "Ulvo Brallo 3 Song Bundle"}},
         Brallo3Partitions(brallo3SynthCategories.c_str())},
        {"brallo4", false, "Ulvo Brallo 4", 90, 100, kNone, "ub4b", "Ulvo Brallo 4 Backup", 29, 101,
         {0},
         {{"ub4g", "Ulvo Brallo 4 File"}, {"ub4nbundle", "Ulvo Brallo 4 Piano Preset Bundle"}},
         Brallo4Partitions()},
        {"dremo", false, "Ulvo Dremo", 200, 214, kNone, "udb", "Ulvo Dremo Backup", 36, 84, {0},
         {{"udi", "Ulvo Dremo Sample"}, {"uds", "Ulvo Dremo Wave"}},
         DremoPartitions("usmp udi")},
        {"dremo-old-samples", false, "Ulvo Dremo", 200, 214, kNone, "udb", "Ulvo Dremo Backup", 36,
         84, {0}, {}, DremoPartitions("usmp udi")},
        // The models added since, by product id.
        {"brallo", false, "Ulvo Brallo", 500, 508, kNone, "ubb", "Ulvo Brallo Backup", 0, 0, {0},
         {{"usp", "Ulvo Brallo Piano"},
          {"ubs", "Ulvo Brallo Synth Program"},
          {"ubb", "Ulvo Brallo Backup"}},
         BralloPartitions(false, "usp upno")},
        {"brallo-preupnov5", false, "Ulvo Brallo", 400, 420, 499, "ubb", "Ulvo Brallo Backup", 0, 0,
         {0}, {}, BralloPartitions(true, "usp upno")},
        {"brallo-prev400", false, "Ulvo Brallo", 312, 399, 399, "ubb", "Ulvo Brallo Backup", 0, 0,
         {0}, {{"upno", "Unsupported File Extension: upno"}, {"usp", "Ulvo Brallo Piano"}},
         BralloPartitions(true, "usp")},
        {"fennik3", false, "Ulvo Fennik 3", 250, 314, kNone, "ufb", "Ulvo Fennik 3 Backup", 36, 96,
         {0}, {{"ufop", "Ulvo Fennik 3 Preset"}, {"ufpg", "Ulvo Fennik 3 Program"}},
         Fennik3Partitions("1A 3A 3B 4A")},
        {"fennik3-preupnov5", false, "Ulvo Fennik 3", 100, 206, 206, "ufb", "Ulvo Fennik 3 Backup",
         29, 101, {0}, {}, Fennik3Partitions("1A 3A 3B 4A")},
        {"brallo-ex", false, "Ulvo Brallo EX", 550, 608, kNone, "ubb", "Ulvo Brallo Backup", 0, 0,
         {0}, {{"upno", "Ulvo Brallo EX Piano"}}, BralloPartitions(false, "usp upno")},
        {"brallo-ex-preupnov5", false, "Ulvo Brallo EX", 400, 516, 549, "ubb",
         "Ulvo Brallo Backup", 0, 0, {0}, {}, BralloPartitions(true, "usp upno")},
        {"merk2", false, "Ulvo Merk2", 100, 132, kNone, "umb", "Ulvo Merk2 Backup", 0, 0, {0},
         {{"upip", "Ulvo Merk2 File"}, {"umpg", "Ulvo Merk2 Program"}},
         OrganPartitions(true, "umpg", "", "umli", "System", "umsy")},
        {"fennik3hp", false, "Ulvo Fennik 3 HP", 100, 314, kNone, "ufb", "Ulvo Fennik 3 Backup", 29,
         101, {0}, {{"ufb", "Ulvo Fennik 3 HP Backup"}}, Fennik3Partitions("01:1 02:1 02:2 02:3")},
        {"merk2d", false, "Ulvo Merk2D", 100, 112, kNone, "um2b", "Ulvo Merk2D Backup", 0, 0, {0},
         {{"um2p", "Ulvo Merk2D Program"}},
         OrganPartitions(false, "um2p", "", "um2l", "System", "um2s")},
        {"lunder", false, "Ulvo Lunder", 100, 148, kNone, "ulb", "Ulvo Lunder Backup", 0, 0, {0},
         {{"ulpg", "Ulvo Lunder Program"}, {"ulb", "Ulvo Lunder Backup"}}, LunderPartitions()},
        {"lunder2", false, "Ulvo Lunder 2", 100, 120, kNone, "ul2b", "Ulvo Lunder 2 Backup", 21,
         108, {0}, {{"ul2pb", "Ulvo Lunder 2 Program Bundle"}, {"usmp", "Ulvo Lunder 2 Sample"}},
         Lunder2Partitions(kLunder2)},
        {"lunder2-early", false, "Ulvo Lunder 2", 100, 120, kNone, "ul2b", "Ulvo Lunder 2 Backup",
         28, 100, {0}, {}, Lunder2Partitions(kLunder2)},
        {"fennik4d", false, "Ulvo Fennik 4", 100, 120, kNone, "uf4db", "Ulvo Fennik 4D Backup", 36,
         96, {0}, {{"uf4pb", "Ulvo Fennik 4 Program Bundle"}}, Fennik4Partitions()},
        {"fennik4-sw", false, "Ulvo Fennik 4", 100, 120, kNone, "uf4b", "Ulvo Fennik 4SW/HP Backup",
         29, 101, {0}, {}, Fennik4Partitions()},
        {"varro-a1", false, "Ulvo Varro A1", 100, 134, kNone, "uvab", "Ulvo Varro A1 Backup", 36,
         84, {0, 1},
         {{"uvap", "Ulvo Varro A1 Performance"}, {"uvasbundle", "Ulvo Varro A1 Program Bundle"}},
         VarroA1Partitions()},
        {"fennik5", false, "Ulvo Fennik 5", 100, 140, kNone, "uf5b", "Ulvo Fennik 5 Backup", 36, 96,
         {0, 1}, {{"uf5tbundle", "Ulvo Fennik 5 Song Bundle"}, {"uf5t", "Ulvo Fennik 5 Song"}},
         Fennik5Partitions(true)},
        {"fennik5-ftv8", false, "Ulvo Fennik 5", 100, 140, kNone, "uf5b", "Ulvo Fennik 5 Backup", 29,
         101, {0, 1}, {{"uf5tbundle", "Unsupported File Extension: uf5tbundle"}},
         Fennik5Partitions(false)},
        {"lunder3", false, "Ulvo Lunder 3", 100, 122, kNone, "ul3b", "Ulvo Lunder 3 Backup", 0, 0,
         {0, 1}, {{"ul3pbundle", "Ulvo Lunder 3 Program Bundle"}}, Lunder2Partitions(kLunder3)},
        {"lunder3-early", false, "Ulvo Lunder 3", 100, 122, kNone, "ul3b", "Ulvo Lunder 3 Backup",
         0, 0, {0, 1}, {},
         [] {
             SLunderGeneration early = kLunder3;
             early.pianoKinds = "upno";
             return Lunder2Partitions(early);
         }()},
        {"fennik6", false, "Ulvo Fennik 6", 250, 250, kNone, "uf6b", "Ulvo Fennik 6 Backup", 28, 100,
         {1}, {{"usmp3", "Ulvo Fennik 6 Sample"}, {"uf6pbundle", "Ulvo Fennik 6 Program Bundle"}},
         OstraDesignPartitions(false, "upno upno", "uf6p", "uf6pbundle", "uf6l", "uf6t",
                               "11 21 22 23")},
        {"lunder4", false, "Ulvo Lunder 4", 250, 250, kNone, "ul4b", "Ulvo Lunder 4 Backup", 21,
         108, {0}, {{"ul4pbundle", "Ulvo Lunder 4 Program Bundle"}, {"ul4t", "Ulvo Lunder 4 File"}},
         OstraDesignPartitions(false, "upno upno", "ul4p", "ul4pbundle", "ul4l", "ul4t",
                               "11 15 21 22")},
        {"lunder4-early", false, "Ulvo Lunder 4", 250, 250, kNone, "ul4b", "Ulvo Lunder 4 Backup",
         21, 108, {0}, {},
         OstraDesignPartitions(false, "upno", "ul4p", "ul4pbundle", "ul4l", "ul4t", "11 15 21 22")},
        {"dremo2", false, "Ulvo Dremo 2", 80, 100, kNone, "ud2b", "Ulvo Dremo 2 Backup", 36, 96,
         {0}, {{"ud2p", "Ulvo Dremo 2 Program"}, {"usmp3", "Ulvo Dremo 2 Sample"}},
         Dremo2Partitions(true)},
        {"dremo2-24-banks", false, "Ulvo Dremo 2", 80, 100, kNone, "ud2b", "Ulvo Dremo 2 Backup",
         36, 96, {0}, {}, Dremo2Partitions(true)},
        {"dremo2-unsorted", false, "Ulvo Dremo 2", 80, 100, kNone, "ud2b", "Ulvo Dremo 2 Backup",
         36, 96, {0}, {}, Dremo2Partitions(false)},
        {"lunder5", false, "Ulvo Lunder 5", 100, 100, kNone, "ul5b", "Ulvo Lunder 5 Backup", 21,
         108, {0}, {{"ul5pbundle", "Ulvo Lunder 5 Program Bundle"}, {"ul5l", "Ulvo Lunder 5 File"}},
         OstraDesignPartitions(true, "upno upno", "ul5p", "ul5pbundle", "ul5l", "ul5t",
                               "11 15 21 22")},
        {"lunder6", false, "Ulvo Lunder 6", 100, 100, kNone, "ul6b", "Ulvo Lunder 6 Backup", 28,
         100, {0}, {{"ul6p", "Ulvo Lunder 6 Program"}, {"ul6b", "Ulvo Lunder 6 Backup"}},
         OstraDesignPartitions(true, "upno upno", "ul6p", "ul6pbundle", "ul6l", "ul6t",
                               "11 15 16 21")},
        {"tolva3", false, "Ulvo Tolva 3", 100, 112, kNone, "ut3b", "Ulvo Tolva 3 Backup", 0, 0, {0},
         {{"ut3pbundle", "Ulvo Tolva 3 Program Bundle"}}, Tolva3Partitions()},
    };
    return rows;
}

// What the connection learns of an instrument: the USB device's product id, OS version,
// build and variant, the file-transfer version its control protocol lists, and the names of
// the partitions the file-transfer client lists at that version, in the instrument's order.
struct SConnection {
    SCaps caps;
    wxArrayString partitions;
};

class CProtocolQuery : public Orsk::Protocol::Ctrl::ICtrlProtocol {
public:
    void OnProtocolQueryCompleted(int result) override { m_result = result; }
    int m_result = -1;
};

SConnection Connect(const Sim::SInstrumentProfile& profile)
{
    SConnection connection;
    Sim::CVirtualInstrument instrument(profile);
    Sim::CLoopbackPort port(instrument);
    CProtocolQuery query;
    Orsk::Protocol::Ctrl::CCtrlProtocol ctrl(&port, &query);
    if (!port.Plug() || !Sorvel::Test::PumpUntil([&] { return port.IsOpen(); }) ||
        ctrl.QueryProtocols() != Orsk::Protocol::Ctrl::CCtrlProtocol::QUERY_SENT ||
        !Sorvel::Test::PumpUntil([&] { return query.m_result >= 0; }) ||
        query.m_result != Orsk::Protocol::Ctrl::ICtrlProtocol::QUERY_COMPLETED) {
        return connection;
    }
    const int version = ctrl.GetProtocolVersion(kFileTransferSlot);
    connection.caps = SCaps{profile.productId, profile.osVersion, profile.osBuild, static_cast<uint32_t>(version),
                            profile.variant};
    Sorvel::Test::CFileTransferDriver files(&port, version);
    if (files.AwaitIdle()) {
        for (const wxString& name : files.ListPartitions())
            connection.partitions.Add(name);
    }
    return connection;
}

std::string LayoutText(const SPartition& partition)
{
    const SBankLayout& layout = partition.GetBankLayout();
    if (layout.entryCount == 0) {
        return "";
    }
    std::string text;
    for (uint32_t i = 0; i < layout.entryCount; ++i) {
        const SBankLayout::SEntry& entry = layout.entries[i];
        const wxString label = layout.labels[static_cast<size_t>(entry.labelIndex)];
        text += i == 0 ? "" : ", ";
        text += (label.empty() ? wxString() : label + " ") +
                layout.depNames[static_cast<size_t>(entry.depIndex)];
    }
    return text + " / " + layout.slotNoun.ToStdString();
}

std::string NounText(const SPartition& partition)
{
    return (partition.GetSingularNounAlt() + "|" + partition.GetPluralNounAlt() + "|" +
            partition.GetSingularNoun() + "|" + partition.GetPluralNoun())
        .ToStdString();
}

std::string LocationText(const SPartition& partition)
{
    std::string text;
    for (uint32_t location : {0u, 4u, 5u, 6u}) {
        text += (text.empty() ? "" : " ") + partition.FormatLocation(location).ToStdString();
    }
    return text;
}

// "id=name" of every category, sorted by id, from the partition's list.
std::vector<std::string> CategoryTexts(const SPartition& partition)
{
    std::vector<std::pair<int32_t, std::string>> entries;
    for (const auto& entry : partition.GetCategoryList()) {
        entries.emplace_back(entry.id, entry.name.ToStdString());
    }
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> texts;
    for (const auto& [id, name] : entries) {
        texts.push_back(std::to_string(id) + "=" + name);
    }
    return texts;
}

// The same from a row's description: a bare id has its shared name; in a name of the row,
// "_" stands for a blank.
std::vector<std::string> ExpectedCategoryTexts(const char* description)
{
    std::vector<std::pair<int32_t, std::string>> entries;
    std::istringstream in(description);
    std::string token;
    while (in >> token) {
        const size_t equals = token.find('=');
        const int32_t id = std::stoi(token.substr(0, equals));
        std::string name = equals == std::string::npos ? GetCategoryName(id).ToStdString()
                                                       : token.substr(equals + 1);
        std::replace(name.begin(), name.end(), '_', ' ');
        entries.emplace_back(id, name);
    }
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> texts;
    for (const auto& [id, name] : entries) {
        texts.push_back(std::to_string(id) + "=" + name);
    }
    return texts;
}

class ModelConformance : public testing::TestWithParam<SModelRow> {};

TEST_P(ModelConformance, ComesOutAsDescribed)
{
    const SModelRow& row = GetParam();
    const SConnection connection = Connect(Sim::GetModelProfile(row.profile));
    ASSERT_FALSE(connection.partitions.empty()) << "the instrument was not listed";
    CFactory factory;
    factory.AllowGenericProduct(row.allowGeneric);
    ASSERT_EQ(factory.Select(connection.caps), 0);
    CProductBase& model = *factory.GetProduct();

    EXPECT_EQ(model.GetName(), row.name);
    EXPECT_EQ(model.GetMinOSVersion(), row.minOS);
    EXPECT_EQ(model.GetRecommendedOSVersion(), row.recommendedOS);
    EXPECT_EQ(model.GetMaxOSVersion(), row.maxOS);
    EXPECT_EQ(model.GetBackupExtension(), row.backupExtension);
    EXPECT_EQ(model.GetBackupName(), row.backupName);
    EXPECT_EQ(model.GetLowestKey(), row.lowestKey);
    EXPECT_EQ(model.GetHighestKey(), row.highestKey);
    std::vector<int> supported;
    for (int version = -1; version <= 3; ++version) {
        if (model.IsContentVersionSupported(version)) {
            supported.push_back(version);
        }
    }
    EXPECT_EQ(supported, row.contentVersions);
    for (const auto& [extension, typeName] : row.fileTypeNames) {
        EXPECT_EQ(model.GetFileTypeName(extension), typeName) << extension;
    }

    // Every partition the instrument lists is one of the model's, at the index it was
    // listed at; every partition of the model was listed.
    model.UpdatePartitionIndex(connection.partitions);
    EXPECT_EQ(model.GetPartitionMap().size(), row.partitions.size());
    EXPECT_EQ(connection.partitions.size(), row.partitions.size());
    for (size_t index = 0; index < connection.partitions.size(); ++index) {
        const wxString& listed = connection.partitions[index];
        SCOPED_TRACE(listed.ToStdString());
        const auto expected = std::find_if(row.partitions.begin(), row.partitions.end(),
                                           [&](const SPartitionRow& candidate) { return listed == candidate.name; });
        ASSERT_NE(expected, row.partitions.end()) << "a partition the model does not describe";
        const SPartition& partition = model.GetPartitionByIndex(static_cast<unsigned>(index));
        EXPECT_EQ(&partition, &model.GetPartition(expected->name));
        EXPECT_EQ(partition.GetName(), expected->name);
        EXPECT_EQ(partition.GetId(), expected->id);
        EXPECT_EQ(partition.GetItemNoun(), expected->noun);
        EXPECT_EQ(FlagRow(partition.GetFlags()), expected->flags);
        EXPECT_EQ(Extensions(partition.GetPrimarySpecs()), expected->kinds);
        EXPECT_EQ(Extensions(partition.GetConvertibleSpecs()), expected->convertible);
        EXPECT_EQ(CheckCodes(partition.GetChecks()), expected->checks);
        EXPECT_EQ(partition.HasBundle(), *expected->bundle != 0);
        EXPECT_EQ(partition.GetBundleExtension(), expected->bundle);
        EXPECT_EQ(LayoutText(partition), expected->layout);
        EXPECT_EQ(NounText(partition), expected->nouns);
        EXPECT_EQ(LocationText(partition), expected->locations);
        EXPECT_EQ(CategoryTexts(partition), ExpectedCategoryTexts(expected->categories));
        EXPECT_EQ(partition.GetNameLimit(), 17);
    }
    EXPECT_EQ(model.GetPartitionByIndex(static_cast<unsigned>(connection.partitions.size())).GetName(),
              row.allowGeneric ? "Generic" : "");
}

// The kinds a partition takes, as "code min-max" texts sorted; "*" for every kind. A
// maximum of -1 stands for none.
std::vector<std::string> KindTexts(const CFileSpecList& specs)
{
    std::vector<std::string> texts;
    for (const auto& spec : specs) {
        if (spec->GetType().IsAny())
            return {"*"};
        texts.push_back(spec->GetType().ToString().ToStdString() + " " +
                        std::to_string(std::max(spec->GetMinVersion(), 0)) + "-" + std::to_string(spec->GetMaxVersion()));
    }
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

std::vector<std::string> KindTexts(const Sim::SPartitionProfile& partition)
{
    if (partition.kinds.empty())
        return {"*"};
    auto bound = [](uint32_t value, uint32_t none) { return value == none ? -1 : static_cast<int64_t>(value); };
    std::vector<std::string> texts;
    for (const Sim::SAcceptedKind& kind : partition.kinds) {
        texts.push_back(Orsk::FileStream::STypeCode::FromInt(static_cast<int32_t>(kind.typeCode)).ToString().ToStdString() +
                        " " + std::to_string(kind.minVersion) + "-" +
                        std::to_string(bound(kind.maxVersion, UINT32_MAX)));
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The virtual instrument refuses a kind or version its partition does not take; the model
// sends exactly those it takes, so the two lists must agree or a transfer the program
// allows would be refused (or one it refuses would pass).
TEST_P(ModelConformance, InstrumentTakesTheKindsTheModelSends)
{
    const SModelRow& row = GetParam();
    const Sim::SInstrumentProfile& profile = Sim::GetModelProfile(row.profile);
    const SConnection connection = Connect(profile);
    ASSERT_FALSE(connection.partitions.empty()) << "the instrument was not listed";
    CFactory factory;
    factory.AllowGenericProduct(row.allowGeneric);
    ASSERT_EQ(factory.Select(connection.caps), 0);
    CProductBase& model = *factory.GetProduct();
    model.UpdatePartitionIndex(connection.partitions);
    for (size_t index = 0; index < profile.partitions.size(); ++index) {
        SCOPED_TRACE(profile.partitions[index].name);
        const SPartition& partition = model.GetPartitionByIndex(static_cast<unsigned>(index));
        // The program sends nothing to a partition whose kinds it does not know.
        if (partition.GetPrimarySpecs().IsEmpty())
            continue;
        EXPECT_EQ(testing::PrintToString(KindTexts(profile.partitions[index])),
                  testing::PrintToString(KindTexts(partition.GetPrimarySpecs())));
    }
}

// A product the factory serves without a row here would go unchecked.
TEST(ModelConformanceTable, CoversEveryProductTheFactoryServes)
{
    for (const SModelEntry& entry : GetModelCatalogue()) {
        const bool covered = std::any_of(Models().begin(), Models().end(), [&](const SModelRow& row) {
            return Sim::GetModelProfile(row.profile).productId == entry.productId;
        });
        EXPECT_TRUE(covered) << "product id " << entry.productId;
    }
}

// Every instrument the program looks for when it starts must be served by a model class,
// and the virtual instrument must be able to stand in for it.
TEST(ModelConformanceTable, ServesEveryProductOfTheStartupFilter)
{
    const auto& profiles = Sim::GetModelProfiles();
    for (const int32_t id : Orsk::USB::GetStartupProductIds()) {
        SCOPED_TRACE(testing::Message() << "product id " << id);
        EXPECT_NE(FindModelEntry(static_cast<uint32_t>(id)), nullptr);
        const auto profile = std::find_if(profiles.begin(), profiles.end(), [id](const auto& model) {
            return model.profile.productId == id;
        });
        ASSERT_NE(profile, profiles.end());
        CFactory factory;
        EXPECT_EQ(factory.Select(Connect(profile->profile).caps), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, ModelConformance, testing::ValuesIn(Models()),
                         [](const testing::TestParamInfo<SModelRow>& info) {
                             std::string name = info.param.profile;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
