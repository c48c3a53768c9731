// Runs a target once over each case in a folder, without libFuzzer.
#include "fuzz/Fuzzer.h"
#include "tests/support/Commands.h"

#include <vector>

int main(int inCount, char** inArguments)
{
    using namespace nuvexatest;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(inCount > 1 ? inArguments[1] : ".")) {
        std::fprintf(stderr, "%s\n", entry.path().c_str());
        const CommandResult unpacked = RunCommand(Quote(SourceFolder() / "fuzz/unpack") + " " + Quote(entry.path()));
        if (unpacked.exitCode != 0)
            return EXIT_FAILURE;
        // An exact copy on the heap, so that the sanitizer sees any read past the end.
        const std::vector<uint8_t> input(unpacked.output.begin(), unpacked.output.end());
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++replayed;
    }
    return replayed > 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
