/*
 * Turns a category id into its display name by using it as a direct index into a fixed table, with
 * separate texts for the ids outside it.
 */
#include "orsk/product/partition/categorynames.h"

#include <array>

namespace Orsk::Product {

namespace {

// A name's position is its id, so an entry inserted in the middle would rename all later ids.
// Names may repeat: "Wind" is both 2 and 37, so a name does not lead back to one id.
constexpr std::array<const char*, 47> kNames{
    "Acoustic",       "Bass",          "Wind",     "Drum/Perc", "Fantasy",      "FX",
    "Lead",           "Organ",         "Pad",      "Piano",     "Guitar/Plucked", "String",
    "Synth",          "Vocal",         "User",     "User 2",    "User 3",       "None",
    "B3",             "Farf",          "Vx",       "Grand",     "Upright",      "EPiano",
    "Wurl",           "Clav/Hps",      "Pipe",     "Clavinet",  "Harpsichord",  "EGrand",
    "Arpeggio",       "Pedal",         "Split",    "ClkSync",   "Brass",        "Sequence",
    "Accordion/Harm", "Wind",          "Orchestral", "Keys",    "Misc",         "Combi",
    "Guitar",         "User",          "Synth Bass", "Synth Classic", "Synth Pad",
};

} // namespace

wxString GetCategoryName(int32_t id)
{
    if (id == -1) {
        return wxString();
    }
    if (id < 0 || static_cast<size_t>(id) >= kNames.size()) {
        return "Undefined";
    }
    return kNames[static_cast<size_t>(id)];
}

} // namespace Orsk::Product
