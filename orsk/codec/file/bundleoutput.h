#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orsk::Codec {
class CSmpEncode;
struct SCodecFormat;
struct SSampleFile;
} // namespace Orsk::Codec

namespace Orsk::Codec::File {

class CBinOutputUlvoFile;

// The steps that write a whole encode into an MBIN container of type "usmp" at a path, each
// an encode result: the file appears there only when Commit succeeded; Drop, or deleting the
// object before, leaves whatever was at the path before untouched, and no temporary beside
// it. Every runner of a whole-file encode writes through these.
class CBundleOutput {
public:
    // path: a native path.
    explicit CBundleOutput(std::string path);
    ~CBundleOutput();
    CBundleOutput(const CBundleOutput&) = delete;
    CBundleOutput& operator=(const CBundleOutput&) = delete;

    // Codes the file's header sections and takes the container's version and category from it.
    int Header(const SCodecFormat& format, CSmpEncode& encoder, SSampleFile& file);
    // Makes the container, while the first strokes are coded.
    int Open();
    // Writes what the strokes coded so far allow.
    int Ready(CSmpEncode& encoder);
    // Writes the rest of the file.
    int Trailer(CSmpEncode& encoder);
    // Puts the finished file in place.
    int Commit();
    // Drops a container not committed.
    void Drop();

private:
    // The step's result, failed when the output refused what the step wrote.
    int Written(int result);

    std::string m_path;
    // The container's version and category, taken from the file by the header step.
    int32_t m_version = 0;
    int32_t m_category = 0;
    std::unique_ptr<CBinOutputUlvoFile> m_output;
};

} // namespace Orsk::Codec::File
