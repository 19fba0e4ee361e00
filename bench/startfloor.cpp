// A program that does nothing but start with the C++ runtime linked in whole, as the sample
// codec's command does, and use it once: the least a whole encode of ours can cost, for bench/compare_flac.sh and
// bench/encode_phases.sh to print beside the whole runs.
#include <string>

int main(int argc, char**)
{
    const std::string used = std::to_string(argc);
    return used.empty() ? 1 : 0;
}
