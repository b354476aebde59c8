// The main of a fuzz target built without a fuzzing engine: feeds every file
// named on the command line, and every file in every folder named there, to
// the target once, in name order. A crash, a failed check or a sanitizer
// report in any of them ends the run as it would end the fuzzer; finding no
// input at all is a failure too, so that a moved corpus is noticed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
    {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path named = argv[i];
        if (std::filesystem::is_directory(named))
        {
            for (const auto& entry : std::filesystem::directory_iterator(named))
            {
                if (entry.is_regular_file())
                {
                    inputs.push_back(entry.path());
                }
            }
        }
        else
        {
            inputs.push_back(named);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    for (const std::filesystem::path& input : inputs)
    {
        std::ifstream stream(input, std::ios::binary);
        if (!stream)
        {
            std::fprintf(stderr, "Cannot read %s\n", input.c_str());
            return 1;
        }
        const std::vector<char> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        // A copy of exactly the input's size, so that a read past its end is
        // caught by a sanitizer build.
        const auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), copy.get());
        std::printf("Replaying %s\n", input.c_str());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(copy.get(), bytes.size());
    }
    std::printf("Replayed %zu inputs\n", inputs.size());
    return inputs.empty() ? 1 : 0;
}
