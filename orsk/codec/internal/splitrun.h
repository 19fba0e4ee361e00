#pragma once

#include <cstdint>
#include <functional>

namespace Orsk::Codec {

// Runs piece(0) .. piece(pieces - 1) at once, piece 0 on the calling thread and the others
// on the process's worker threads, and returns when all have returned. A piece that throws
// has its exception thrown here once every piece has ended (the first piece's that threw,
// by index), so the caller never returns while a piece still reads its data. A piece whose
// thread cannot be had runs on the calling thread.
void RunSplit(int32_t pieces, const std::function<void(int32_t piece)>& piece);

} // namespace Orsk::Codec
