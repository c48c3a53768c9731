// The input is a source text. What follows its first form feed is also the file that every quoted #include finds.
#include "fuzz/Fuzzer.h"
#include "shadertranslator/ShaderPreprocessor.h"

namespace {

using namespace NuvexaIF::shader;

// Answers quoted includes from the input itself, whatever name they ask for, and refuses system
// ones.
bool OpenInclude(bool inSystem, const char*, const char*, const char** outData, uint32_t* outBytes,
                 ShaderMalloc inMalloc, ShaderFree, void* inIncluded)
{
    if (inSystem)
        return false;
    const auto& included = *static_cast<const std::string_view*>(inIncluded);
    // Allocated with the caller's own function, so that its matching free can release it. No
    // terminator is added; the length goes out separately.
    auto* copy = static_cast<char*>(inMalloc(included.size(), inIncluded));
    *outBytes = included.copy(copy, included.size());
    *outData = copy;
    return true;
}

} // namespace

int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    constexpr PreprocessorDefine kDefines[] = {{"GIVEN", "1"}};
    const std::string_view source = nuvexafuzz::AsText(inData, inSize);
    // Without a form feed, find answers npos and adding 1 wraps to 0, so the whole source becomes
    // the included file and can include itself. "a\fb" gives "b".
    std::string_view included = source.substr(source.find('\f') + 1);

    const PreprocessResult* result =
        PreprocessShaderSource("fuzzed", source, kDefines, OpenInclude, nullptr, nullptr, nullptr, &included);
    nuvexafuzz::Expect(result->output && result->output[result->outputLength] == '\0', "the output is terminated");
    FreePreprocessResult(result);
    return 0;
}
