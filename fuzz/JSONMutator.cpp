// Few changes of bytes leave JSON well formed, so every other mutation replaces one whole value instead.
#include "fuzz/Fuzzer.h"

#include <random>
#include <string>

namespace {

constexpr std::string_view kValues[] = {
    "0",
    "-1",
    "0.001",
    "1e-320",
    "3e38",
    "1e308",
    "-1e308",
    "2147483647",
    "-2147483648",
    "4294967296",
    "1e15",
    "9223372036854775807",
    "-9223372036854775808",
    "true",
    "null",
    "\"\"",
    "\"nan\"",
    "[]",
    "{}",
    "[{}]",
};

// The end of the value that begins there. Strings get no care: a wrong guess is just another mutation.
size_t FindEnd(std::string_view inText, size_t inStart)
{
    size_t end = inStart;
    for (int depth = 0; end < inText.size(); ++end) {
        depth += (inText[end] == '{' || inText[end] == '[') - (inText[end] == '}' || inText[end] == ']');
        if (depth < 0 || (depth == 0 && inText[end] == ','))
            break;
    }
    return end;
}

} // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* ioData, size_t inSize, size_t inMaxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* ioData, size_t inSize, size_t inMaxSize, unsigned inSeed)
{
    const std::string_view text = nuvexafuzz::AsText(ioData, inSize);
    std::mt19937 random(inSeed);
    // Empty when there is none after the place that was drawn.
    const auto pickValue = [&] {
        const size_t start = text.find_first_of(":[", random() % (inSize + 1));
        return start == text.npos ? std::string_view() : text.substr(start + 1, FindEnd(text, start + 1) - start - 1);
    };

    const std::string_view value = pickValue();
    if (value.empty() || random() % 2 == 0)
        return LLVMFuzzerMutate(ioData, inSize, inMaxSize);
    std::string mutated(text);
    mutated.replace(value.data() - text.data(), value.size(),
                    random() % 4 == 0 ? pickValue() : kValues[random() % std::size(kValues)]);
    return mutated.copy(reinterpret_cast<char*>(ioData), inMaxSize);
}
