#pragma once

#include <cstdint>
#include <string>

namespace programConverter {

// Finds the sound a program refers to by the 32-bit hash of its name, as the sound library
// knows it for a model. The conversions ask it on the GUI thread.
class ISoundIdentifier {
public:
    enum EResult : int { IDENTIFIED = 0, NOT_IDENTIFIED = 1 };

    virtual ~ISoundIdentifier() = default;

    // IDENTIFIED: hash is the hash of the sound's name as the model knows it and name holds
    // that name. Any other answer leaves hash equal to sourceHash; NOT_IDENTIFIED says the
    // library does not know the sound, other values that it could not be asked.
    virtual int IdentifySound(uint32_t& hash, uint32_t sourceHash, int productId, std::string& name) = 0;
};

// The identifier the conversions use; until one is set, one that knows no sound.
ISoundIdentifier& GetSoundIdentifier();
// Sets the identifier (not owned; it must outlive its use); nullptr brings back the default.
void SetSoundIdentifier(ISoundIdentifier* identifier);

} // namespace programConverter
