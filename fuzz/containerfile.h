#pragma once

// Shared by the container fuzz targets; header-only so that every target stays one
// source file for both the fuzz build and the corpus replay.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orsk/stream/iinput.h"

// A fuzz input split into its variant byte and the file's bytes.
struct SFuzzFile {
    bool skipVerify = false;
    bool mend = false;
    std::vector<uint8_t> bytes;
};

// Bit 0 of the first byte skips the check, bit 1 asks to mend the checksum so that the
// reader gets past it; the rest is the file. False for an empty input.
inline bool SplitFuzzInput(const uint8_t* data, size_t size, SFuzzFile& file)
{
    if (size == 0)
        return false;
    file.skipVerify = data[0] & 1;
    file.mend = data[0] & 2;
    file.bytes.assign(data + 1, data + size);
    return true;
}

// Puts a fuzz input into a file of this process's own, since the container streams read
// files; the file is rewritten for every input.
inline std::string WriteFuzzFile(const char* extension, const std::vector<uint8_t>& bytes)
{
    const auto path = std::filesystem::temp_directory_path()
                      / ("sorvel-fuzz-" + std::to_string(getpid()) + "." + extension);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

// Reads a stream to its end in uneven pieces, seeking about on the way.
inline void DrainFuzzStream(Orsk::Stream::IInput& stream)
{
    const int64_t length = stream.GetLength();
    std::vector<uint8_t> buffer(4099);
    stream.Seek(length / 2);
    stream.Read(buffer.data(), buffer.size());
    stream.Seek(0);
    for (size_t piece = 1; stream.Read(buffer.data(), piece).LastRead() > 0; piece = piece * 3 % 4099 + 1) {
    }
    stream.Seek(length);
    stream.Seek(length - 1);
    stream.Read(buffer.data(), 2);
}
