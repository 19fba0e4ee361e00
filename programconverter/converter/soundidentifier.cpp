/*
 * Keeps the identifier in one global pointer that is never null, starting with a default that
 * knows no sound.
 */
#include "programconverter/converter/soundidentifier.h"

namespace programConverter {

namespace {

class CNoSounds : public ISoundIdentifier {
public:
    int IdentifySound(uint32_t& hash, uint32_t sourceHash, int, std::string& name) override
    {
        // Both outputs are set even on a miss, so no name from an earlier lookup survives in the
        // caller's string.
        hash = sourceHash;
        name.clear();
        return NOT_IDENTIFIED;
    }
};

CNoSounds g_noSounds;
ISoundIdentifier* g_identifier = &g_noSounds;

} // namespace

ISoundIdentifier& GetSoundIdentifier()
{
    return *g_identifier;
}

void SetSoundIdentifier(ISoundIdentifier* identifier)
{
    g_identifier = identifier ? identifier : &g_noSounds;
}

} // namespace programConverter
