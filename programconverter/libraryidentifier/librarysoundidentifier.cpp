/*
 * Passes the hashes, product id and name on to the sound library and returns its result unchanged.
 */
#include "programconverter/libraryidentifier/librarysoundidentifier.h"

#include "orsk/soundlibrary/soundlibrary.h"

namespace programConverter {

int CLibrarySoundIdentifier::IdentifySound(uint32_t& hash, uint32_t sourceHash, int productId, std::string& name)
{
    return Orsk::SoundLibrary::IdentifySound(hash, sourceHash, productId, name);
}

} // namespace programConverter
