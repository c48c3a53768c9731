// Makes "ShadersDX.bin" from a shader library. Each further file is plain GLSL, and becomes a fragment that is named
// after it.

#include "GPUDevice/library/gpu_gen_text.h"
#include "tools/shaders/ContainerWriter.h"

#include <iostream>
#include <stdexcept>

namespace {

using namespace NuvexaIF;

// Wraps the text in section headers so that the generator reads it like library text: "blur.glsl"
// yields a fragment named "blur".
void AddPlainFragment(gpu_gen& ioLibrary, const std::filesystem::path& inFile)
{
    std::string text;
    if (!ReadFileText(inFile.c_str(), text))
        throw std::runtime_error("Cannot read " + inFile.string());
    const std::string sections = "[Fragment] name=" + inFile.stem().string() + "\n[Function]\n" + text;
    ioLibrary.CreateShadersInternal(inFile.c_str(), sections, gpu_gen_pass::Shaders);
}

} // namespace

int main(int argc, char** argv)
try {
    if (argc < 3)
        throw std::runtime_error("Usage: make_shader_container <output file> <library file> [<GLSL file>...]");

    const auto library = gpu_new<gpu_gen>();
    // Set before any text is read, since AddLibrary needs sources generated for this version.
    library->SetPlatform(shadertool::kSourceVersion);
    // With no GLSL files argc is 3, so the span is empty and the loop does nothing.
    for (const char* file : std::span(argv + 3, argv + argc))
        AddPlainFragment(*library, file);
    if (!library->CreateShaders(argv[2], gpu_gen_pass::Shaders))
        throw std::runtime_error(std::string("Cannot read ") + argv[2] + " or a file that it includes");

    shadertool::ContainerWriter writer;
    writer.AddLibrary(*library);
    // Writing comes last, so a shader that fails to compile throws before the output file is
    // touched.
    if (!gpu_gen::WriteFile(argv[1], writer.GetBytes()))
        throw std::runtime_error(std::string("Cannot write ") + argv[1]);
    return 0;
} catch (const std::exception& error) {
    // The handler covers the whole body of main, so the errors thrown above end here as a message
    // and exit code 1.
    std::cerr << error.what() << '\n';
    return 1;
}
