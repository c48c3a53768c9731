// The text format of the library files. A line that begins with "[Tag]" opens a section, and has its attributes as
// key=value; the lines up to the next such line are its body.
//
//   [Include] name=             reads another file from the same folder
//   [Source] name=              a shader for all platforms, which starts with the fragment "Helper" if there is one
//   [Fragment] name=            text for sources to refer to
//     [Param] [Header] [Function] [Code]   the parts of either
//     [Ref] name=                          appends a fragment that was defined earlier
//   [ShaderDX] name= version=   a finished shader for one platform; also [ShaderGL] and [ShaderES]
//   [Material] name= vs= ps=

#include "GPUDevice/base/gpu_log.h"
#include "GPUDevice/gpu_system_interface.h"
#include "GPUDevice/library/gpu_gen.h"
#include "GPUDevice/library/gpu_gen_text.h"
#include "libs/core/ScopeExit.h"
#include "libs/core/Text.h"

#include <algorithm>
#include <charconv>

namespace NuvexaIF {
namespace {

// Nothing unless the line is a section header.
std::optional<std::string_view> SectionTag(std::string_view line)
{
    if (!line.starts_with('['))
        return std::nullopt;
    const std::string_view word = TakeWord(line);
    return word.ends_with(']') ? std::optional(word.substr(1, word.size() - 2)) : std::nullopt;
}

gpu_tag Attribute(std::string_view line, std::string_view key)
{
    return FindTaggedValue(line, key).value_or(gpu_tag());
}

const char* PlatformMacro(uint32_t versionWord)
{
    switch (PlatformOf(versionWord)) {
    case kPlatformDX:
        return "qDirectX";
    case kPlatformGL:
        return "qOpenGL";
    case kPlatformES:
        return "qOpenGLES";
    default:
        return nullptr;
    }
}

} // namespace

// Reads one text into the generator.
class gpu_gen::section_parser {
public:
    section_parser(gpu_gen& gen, std::string_view path, gpu_gen_pass pass)
        : fGen(gen), fFolder(path.substr(0, path.rfind('/') + 1)), fPass(pass)
    {}

    bool Parse(std::string_view text)
    {
        while (!text.empty()) {
            const std::string_view line = TakeLine(text);
            if (const auto tag = SectionTag(line))
                OpenSection(*tag, line);
            else if (fBody)
                *fBody += line;
        }
        Finish();
        return fSucceeded;
    }

private:
    void OpenSection(std::string_view tag, std::string_view line)
    {
        fBody = nullptr;
        if (tag == "Include")
            Include(line);
        else if (tag == "Material")
            AddMaterial(line);
        else if (fPass != gpu_gen_pass::Shaders)
            return;
        else if (tag == "ShaderDX" || tag == "ShaderGL" || tag == "ShaderES")
            BeginPlatformShader(tag, line);
        else if (tag == "Source")
            BeginSource(line);
        else if (tag == "Fragment")
            Begin(gpu_fragment_kind::Fragment, line);
        else
            OpenPart(tag, line);
    }

    void OpenPart(std::string_view tag, std::string_view line)
    {
        if (tag == "Code")
            fBody = &fCurrent.fCode;
        else if (fCurrent.fKind == gpu_fragment_kind::PlatformShader)
            return;
        else if (tag == "Param")
            fBody = &fCurrent.fParams;
        else if (tag == "Header")
            fBody = &fCurrent.fHeader;
        else if (tag == "Function")
            fBody = &fCurrent.fFunctions;
        else if (tag == "Ref")
            AppendFragment(Attribute(line, "name"));
    }

    void Include(std::string_view line)
    {
        Finish();
        const gpu_tag name = Attribute(line, "name");
        fGen.fIncludes.push_back(name);
        fSucceeded &= fGen.CreateShaders((fFolder + name.Text()).c_str(), fPass);
    }

    void AddMaterial(std::string_view line)
    {
        Finish();
        if (fPass == gpu_gen_pass::Shaders) {
            fGen.fMaterialText += tovikcore::Concat(line.substr(0, line.find_last_not_of("\r\n") + 1), "\n");
            return;
        }
        const char* const name = Attribute(line, "name").Text();
        const char* const vertex = Attribute(line, "vs").Text();
        const char* const pixel = Attribute(line, "ps").Text();
        if (!fGen.fSystem->CreateMaterial(name, vertex, pixel)) {
            GPU_ERROR("Material %s %s %s creation failed\n", name, vertex, pixel);
            fSucceeded = false;
        }
    }

    void BeginPlatformShader(std::string_view tag, std::string_view line)
    {
        Finish();
        if (!fGen.GetPlatformName() || !tag.ends_with(fGen.GetPlatformName()))
            return;

        const std::string_view digits = Attribute(line, "version").Text();
        int version = 0;
        if (std::from_chars(digits.data(), digits.data() + digits.size(), version).ec != std::errc())
            return;
        if (const auto current = static_cast<int>(ShaderVersionOf(fGen.fVersion)); version > current) {
            GPU_INFO("skipping shader %s with greater version %d > %d\n", Attribute(line, "name").Text(), version,
                     current);
            return;
        }
        Begin(gpu_fragment_kind::PlatformShader, line);
        fBody = &fCurrent.fCode;
    }

    void BeginSource(std::string_view line)
    {
        Begin(gpu_fragment_kind::Source, line);
        if (const char* const macro = PlatformMacro(fGen.fVersion))
            fCurrent.fHeader = tovikcore::Concat("#define ", macro, " ", ShaderVersionOf(fGen.fVersion), "\n");
        AppendFragment("Helper");
    }

    void AppendFragment(const gpu_tag& name)
    {
        if (const gpu_gen_fragment* const fragment = fGen.FindFragment(name))
            fCurrent.Append(*fragment);
    }

    void Begin(gpu_fragment_kind kind, std::string_view line)
    {
        Finish();
        fCurrent.fKind = kind;
        fCurrent.fName = Attribute(line, "name");
    }

    // Hands over what has been collected. Of two with one name the first stays.
    void Finish()
    {
        const gpu_gen_fragment finished = std::exchange(fCurrent, {});
        if (finished.fKind == gpu_fragment_kind::Fragment) {
            fGen.fFragments.emplace(finished.fName, finished);
        } else if (finished.fKind != gpu_fragment_kind::None) {
            gpu_gen_shader shader(finished.fName, fGen.fVersion);
            if (finished.fKind == gpu_fragment_kind::Source)
                shader.GenerateSource(finished);
            else
                shader.fSource = finished.fCode;
            fGen.fShaders.emplace(finished.fName, std::move(shader));
        }
    }

    gpu_gen& fGen;
    const std::string fFolder;
    const gpu_gen_pass fPass;
    gpu_gen_fragment fCurrent;
    std::string* fBody = nullptr; // the text of fCurrent that lines go to; they are dropped without one
    bool fSucceeded = true;
};

bool gpu_gen::CreateShaders(const char* path, gpu_gen_pass pass)
{
    std::string text;
    if (!ReadFileText(path, text)) {
        GPU_ERROR("Shader filename %s not found\n", path);
        return false;
    }

    const auto isSameFile = [path](const std::filesystem::path& open) {
        std::error_code ignored;
        return std::filesystem::equivalent(open, path, ignored);
    };
    if (std::ranges::any_of(fOpenFiles, isSameFile)) {
        GPU_ERROR("Shader filename %s includes itself\n", path);
        return false;
    }
    fOpenFiles.emplace_back(path);
    const tovikcore::ScopeExit close([this] { fOpenFiles.pop_back(); });
    return CreateShadersInternal(path, text, pass);
}

bool gpu_gen::CreateShadersInternal(const char* path, std::string_view text, gpu_gen_pass pass)
{
    return section_parser(*this, path, pass).Parse(text);
}

} // namespace NuvexaIF
