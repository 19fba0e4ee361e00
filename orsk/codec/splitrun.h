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

// Runs chunk(0) .. chunk(chunks - 1) on at most threads threads at once as RunSplit does,
// each thread taking the next chunk not yet taken as soon as it is done with its last: a
// thread that the system gives less time than the others leaves the chunks it would have
// coded to them, where equal shares would all wait for it. After a chunk throws, no chunk
// starts; the exception is thrown here as RunSplit's are.
void RunChunks(int32_t threads, int32_t chunks, const std::function<void(int32_t chunk)>& chunk);

// How many chunks per thread work is cut into for RunChunks: enough for the threads to even
// out, few enough that what each chunk's start costs (a reader, a history primed) stays
// small.
constexpr int32_t kChunksPerThread = 4;

} // namespace Orsk::Codec
