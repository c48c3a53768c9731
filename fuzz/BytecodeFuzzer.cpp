// The input is a token stream, which goes through every profile.
#include "fuzz/Fuzzer.h"
#include "shadertranslator/ShaderTranslator.h"

#include <cstring>

namespace {

using namespace NuvexaIF::shader;
using nuvexafuzz::Expect;

// Parses the input once under each of seven profile names and checks what comes back: errors or an
// output but not both, symbol names shorter than the input, and text that ends in CR LF. A broken
// promise aborts the process, which is how the fuzzer learns of it.
constexpr ShaderSwizzle kSwizzles[] = {{Usage::kColor, 0, {2, 1, 0, 3}}};
constexpr ShaderSamplerMap kSamplerMap[] = {{5, TextureType::kVolume}};

void Translate(const char* inProfile, std::string_view inTokens)
{
    const ShaderParseResult* result =
        ParseShaderBytecode(inProfile, inTokens.data(), inTokens.size(), kSwizzles, kSamplerMap);
    Expect(result->errors.empty() == (result->output != nullptr), "a result has either errors or output");
    for (const ShaderSymbol& symbol : result->symbols)
        Expect(std::strlen(symbol.name) < inTokens.size(), "a symbol's name ends inside its table");
    // The "bytecode" profile is exempt, as its output need not be text. An empty text would fail
    // here.
    if (result->output && result->profile != std::string_view("bytecode"))
        Expect(std::string_view(result->output).ends_with("\r\n"), "a text ends with a whole line");
    // Freed last, because the symbols and the output are reached through the result.
    FreeShaderParseResult(result);
}

} // namespace

int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    for (const char* profile : {"d3d", "bytecode", "glsl", "arb1", "nv2", "nv3", "nv4"})
        Translate(profile, nuvexafuzz::AsText(inData, inSize));
    return 0;
}
