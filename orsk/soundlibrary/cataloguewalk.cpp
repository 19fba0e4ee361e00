/*
 * Walks the nested catalogue records depth first, in list order, handing each file to the visitor
 * with its library, bank and item until a visit returns true.
 */
#include "orsk/soundlibrary/cataloguewalk.h"

namespace Orsk::SoundLibrary {

bool VisitFiles(const std::vector<SLibrary>& libraries, const FileVisitor& visit)
{
    for (const SLibrary& library : libraries)
        for (const SLibraryBank& bank : library.m_banks)
            for (const SLibraryInstrument& instrument : bank.m_instruments)
                for (const SLibraryItem& item : instrument)
                    for (const SLibraryFile& file : item.m_files)
                        if (visit(library, bank, item, file))
                            return true;
    // Also the result for an empty catalogue.
    return false;
}

} // namespace Orsk::SoundLibrary
