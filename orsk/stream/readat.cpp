/*
 * Borrows a stream for one read at a given offset.
 */
#include "orsk/stream/readat.h"

#include "orsk/stream/iinput.h"

namespace Orsk::Stream {

bool ReadAt(IInput& stream, int64_t offset, void* buffer, size_t n)
{
    const int64_t saved = stream.Tell();
    if (saved < 0 || stream.Seek(offset) < 0)
        return false;
    const bool whole = stream.Read(buffer, n).LastRead() == n;
    // Seeks first, so a short read still restores the position.
    return stream.Seek(saved) >= 0 && whole;
}

} // namespace Orsk::Stream
