// Feeds every file of the given folders to the fuzz entry point once.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        // Subfolders are not descended into, and a folder that does not exist throws, which ends
        // the run.
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            std::ifstream in(entry.path(), std::ios::binary);
            // The empty braces stand for the end-of-stream iterator, so the whole file is read.
            const std::vector<uint8_t> input{std::istreambuf_iterator<char>(in), {}};
            LLVMFuzzerTestOneInput(input.data(), input.size());
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    // Having replayed nothing counts as a failure, so an empty folder does not pass unnoticed.
    return replayed > 0 ? 0 : 1;
}
