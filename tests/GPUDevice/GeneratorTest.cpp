/*
 * Writes a small shader library into a temporary folder, lets gpu_gen turn it into one file per
 * platform beside the source, and checks the result. Most of the flow runs through the Generator
 * fixture: GenerateAll writes ShadersGL, ShadersES and ShadersDX, SetPlatform picks one,
 * CreateShaders reads it back, and SourceOf hands over the text of a single shader. That text then
 * goes to glslangValidator, to a real OpenGL driver, or to string matches. Other tests drive the
 * parser directly, or check that include cycles, missing files and unwritable outputs are handled.
 */
#include "platform/glcontext/GLContext.h"
#include "platform/glcontext/OpenGL.h"
#include "tests/GPUDevice/TestSystem.h"
#include "tests/support/Commands.h"
#include "tests/support/OffscreenTarget.h"

namespace NuvexaIF {
namespace {

using nuvexatest::ReadFile;
using nuvexatest::WriteFile;
using testing::HasSubstr;

// The macros let one shader body compile in both language families. On DirectX, mul is the
// built-in function and SAMPLE needs a sampler state, whose name is fixed here as imageSampler;
// that fits only a texture called image. OpenGL gets mul as a plain product and POSITION,
// TEXCOORD0 and TARGET0 as numbers.
constexpr const char* kHelper = R"([Fragment] name=Helper
[Header]
#ifdef qDirectX
#define vec2 float2
#define vec3 float3
#define vec4 float4
#define mat4 float4x4
#define SAMPLE(t, uv) t.Sample(imageSampler, uv)
#else
#define mul(v, m) ((v) * (m))
#define POSITION 0
#define TEXCOORD0 1
#define TARGET0 0
#if __VERSION__ >= 330
#define SAMPLE texture
#else
#define SAMPLE texture2D
#endif
#endif
)";

// The two "dropped" lines are not shader code, so a compile fails if the generator lets either
// through. ImagePS also declares a position input that its code does not read; the expected
// DirectX text further down shows that such an input is left out.
constexpr const char* kLibrary = R"([Include] name=parts/Helper.glsl
dropped
[Fragment] name=Fade
[Param]
uniform float amount; // how much
[Function]
vec4 Fade(vec4 color) { return color * amount; }
[Source] name=ImageVS
[Param]
uniform mat4 transform;
in vec3 position;
in vec2 uv0;
out vec4 positiont;
out vec2 uv0;
[Code]
outputs.positiont = mul(vec4(inputs.position, 1.0), transform);
outputs.uv0 = inputs.uv0;
[Source] name=ImagePS
[Ref] name=Fade
[Param]
uniform sampler1D image;
in vec2 uv0;
in vec3 position;
out vec4 target0;
[Notes]
dropped
[Code]
outputs.target0 = Fade(SAMPLE(image, inputs.uv0));
[Material] name=Image vs=ImageVS ps=ImagePS
)";

// Source and generated files share one folder, which is declared before gen and therefore outlives
// it. A test may overwrite the library files before generating, since the constructor only writes
// them and loads nothing.
class Generator : public testing::Test {
protected:
    Generator()
    {
        std::filesystem::create_directory(folder / "parts");
        WriteFile(folder / "parts/Helper.glsl", kHelper);
        WriteFile(folder / "Shaders.glsl", kLibrary);
    }

    // Rewrites the platform files from the current Shaders.glsl and returns false when loading or
    // writing fails. ES 200 is always requested and glVersion chooses the desktop language. The
    // DirectX file is written too, although it is not in the list.
    bool GenerateAll(uint32_t glVersion = 320)
    {
        gen->SetDirs((folder / "").c_str(), (folder / "").c_str());
        gen->ApplyOptions({.fShaderPlatforms = {kPlatformGL + glVersion, kPlatformES + 200}, .fNumShaderPlatforms = 2});
        return gen->Load(gpu_run_type::GenerateAll);
    }

    std::string SourceOf(const char* name) const
    {
        // The placeholder is no valid shader, so a missing shader shows up as a compile error or a
        // mismatch instead of a null access.
        const gpu_gen_shader* const shader = gen->FindShader(name);
        return shader ? shader->fSource : "missing";
    }

    const nuvexatest::TemporaryFolder folder;
    const gpu_ptr<gpu_gen> gen = gpu_new<gpu_gen>();
};

TEST_F(Generator, EveryPlatformsOutputPassesTheReferenceCompiler)
{
    const std::pair<uint32_t, std::string> platforms[] = {
        {kPlatformGL + 320, "GL"}, {kPlatformGL + 210, "GL"}, {kPlatformES + 200, "ES"}, {kDefaultVersionWord, "DX"}};
    for (const auto& [version, name] : platforms) {
        // Only the GL rows differ in what is generated, so the ES and DX rows keep 320. For GL +
        // 210 the files are made again with 210 before they are read.
        ASSERT_TRUE(GenerateAll(name == "GL" ? ShaderVersionOf(version) : 320));
        gen->SetPlatform(version);
        ASSERT_TRUE(gen->CreateShaders((folder / ("Shaders" + name + ".glsl")).c_str(), gpu_gen_pass::Shaders));
        EXPECT_EQ(gen->GetMaterialText(), "[Material] name=Image vs=ImageVS ps=ImagePS\n");

        for (const auto& [stage, extension] : {std::pair<std::string, std::string>{"VS", "vert"}, {"PS", "frag"}}) {
            const auto file = folder / ("shader." + extension);
            WriteFile(file, SourceOf(("Image" + stage).c_str()));
            // The validator takes the stage from the .vert or .frag extension. -D makes it read
            // HLSL, which has no fixed entry point, hence -e MainVS or MainPS; the SPIR-V that -V
            // produces is thrown away.
            const std::string flags = name == "DX" ? "-D -V -o /dev/null -e Main" + stage : "";
            const auto result = nuvexatest::RunCommand("glslangValidator " + flags + " " + nuvexatest::Quote(file));
            EXPECT_EQ(result.exitCode, 0) << result.output << ReadFile(file);
        }
    }
}

// The driver's complaint, or nothing.
std::string CompileAndLink(GLuint program, const std::string& vertex, const std::string& pixel)
{
    // Compiler messages are collected for both stages but returned only if the link fails, so a
    // driver that merely warns does not fail the test. A stage that did not compile cannot link,
    // which is why the compile status is not queried.
    std::string complaints;
    for (const auto& [stage, text] : {std::pair{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, pixel}}) {
        const GLuint shader = glCreateShader(stage);
        const char* const source = text.c_str();
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        char log[2048] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        complaints += log;
        glAttachShader(program, shader);
        // An attached shader is only marked here and lives on until the program is deleted.
        glDeleteShader(shader);
    }
    // The older languages have no layout qualifiers; the inputs are found by their names.
    glBindAttribLocation(program, 0, "position_");
    // Locations take effect at the next link, so both calls must come before glLinkProgram. 0 and
    // 1 are the indices given to glVertexAttribPointer below.
    glBindAttribLocation(program, 1, "uv0_");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    char log[2048] = "";
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    return linked ? "" : complaints + log;
}

TEST_F(Generator, EveryOpenGLOutputDrawsWhatItsSourceSays)
{
    // The context must be current before the entry points are loaded. A core profile would refuse
    // the attribute arrays below, as no vertex array object is bound here.
    const auto context = platform::GLContext::Create(platform::GLProfile::kCompatibility);
    ASSERT_TRUE(context && context->MakeCurrent() && !platform::GLContext::LoadEntryPoints());

    // Two pixels, each of which must sample its own texel of a 2 x 1 image.
    nuvexatest::BindOffscreenTarget(GL_RGBA8, 2, 1);
    GLuint image = 0, vertices = 0;
    // All values are even, so the 0.5 passed as amount halves them exactly: 200, 100, 40, 254 must
    // read back as 100, 50, 20, 127. The pixel centres fall at u = 0.25 and 0.75, the middles of
    // the two texels, and nearest filtering keeps them from mixing.
    const uint8_t texels[] = {200, 100, 40, 254, 20, 60, 240, 128};
    glGenTextures(1, &image);
    glBindTexture(GL_TEXTURE_2D, image);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // A triangle strip over the whole target: position x, y, z, then u, v.
    const float corners[] = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, -1, 1, 0, 0, 1, 1, 1, 0, 1, 1};
    glGenBuffers(1, &vertices);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);

    for (const uint32_t version : {kPlatformGL + 320, kPlatformGL + 210, kPlatformES + 200}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(GenerateAll(PlatformOf(version) == kPlatformGL ? ShaderVersionOf(version) : 320));
        gen->SetPlatform(version);
        ASSERT_TRUE(gen->CreateShaders((folder / ("Shaders" + std::string(gen->GetPlatformName()) + ".glsl")).c_str(),
                                       gpu_gen_pass::Shaders));

        const GLuint program = glCreateProgram();
        ASSERT_EQ(CompileAndLink(program, SourceOf("ImageVS"), SourceOf("ImagePS")), "")
            << SourceOf("ImageVS") << SourceOf("ImagePS");
        glUseProgram(program);
        const float identity[] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Uniforms keep their source names, unlike the vertex inputs with their added underscore.
        // With an identity matrix the order of vector and matrix in mul makes no difference, so
        // this drawing does not test it.
        glUniformMatrix4fv(glGetUniformLocation(program, "transform"), 1, GL_FALSE, identity);
        glUniform1f(glGetUniformLocation(program, "amount"), 0.5f);
        glUniform1i(glGetUniformLocation(program, "image"), 0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

        std::array<uint8_t, 8> drawn{};
        glReadPixels(0, 0, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
        EXPECT_THAT(drawn, testing::ElementsAre(100, 50, 20, 127, 10, 30, 120, 64));
        glUseProgram(0);
        glDeleteProgram(program);
    }
}

TEST_F(Generator, WritesDeclarationsInTheirFixedForms)
{
    // Emptying the helper keeps its macros out of the expected text, which is also why vec2 and
    // vec4 stay unmapped in the DirectX output. That text shows the fixed forms: uniforms gathered
    // in a cbuffer, a sampler split into a texture and a state named after it, comments stripped.
    WriteFile(folder / "parts/Helper.glsl", "");
    ASSERT_TRUE(GenerateAll());
    EXPECT_THAT(ReadFile(folder / "ShadersDX.glsl"),
                HasSubstr("[ShaderDX] name=ImagePS version=930\n#line 29\n// frag: Fade\n#define qDirectX 930\n"
                          "cbuffer params\n{\n\tfloat amount;\n}\n\n"
                          "uniform SamplerState imageSampler;\nuniform Texture2D image;\n\n\n\n"
                          "struct Inputs\n{\n\tvec2 uv0 : TEXCOORD0;\n};\n\n"
                          "struct Outputs\n{\n\tvec4 target0 : SV_Target0;\n};\n\n"
                          "vec4 Fade(vec4 color) { return color * amount; }\n"
                          "void MainPS(in Inputs inputs, out Outputs outputs)\n{\n"));
    // OpenGL ES 2.0 uses shading language 100, hence the two version numbers. The underscore lets
    // the attribute uv0_ and the varying uv0 stand side by side, although the source calls both
    // uv0.
    EXPECT_THAT(
        ReadFile(folder / "ShadersES.glsl"),
        testing::StartsWith("[ShaderES] name=ImageVS version=200\n#version 100\nprecision highp float;\n#line 4\n"
                            "#define qOpenGLES 200\nuniform mat4 transform;\n\n"
                            "attribute vec3 position_; // POSITION\nattribute vec2 uv0_; // TEXCOORD0\n\n"
                            "varying vec2 uv0; // TEXCOORD0\n\n"));
}

TEST_F(Generator, KeepsTheNamesOfIncludedFilesUntilResetAndTheTextOptions)
{
    // The nested name is resolved from the including file's folder, so Inner.glsl is found in
    // parts, yet it is recorded as written. Loading twice appends the same two names again.
    // SetPlatform empties the list but leaves the text options, while ApplyOptions replaces them
    // as a whole.
    WriteFile(folder / "parts/Helper.glsl", std::string("[Include] name=Inner.glsl\n") + kHelper);
    WriteFile(folder / "parts/Inner.glsl", "");
    gen->ApplyOptions({.fNoPreprocess = true, .fNoStripComments = true});
    EXPECT_TRUE(gen->GetNoPreprocess() && gen->GetNoStripComments());

    const std::string path = folder / "Shaders.glsl";
    ASSERT_TRUE(gen->CreateShaders(path.c_str(), gpu_gen_pass::Shaders));
    ASSERT_TRUE(gen->CreateShaders(path.c_str(), gpu_gen_pass::Shaders));
    EXPECT_THAT(gen->GetIncludes(), testing::ElementsAre(gpu_tag("parts/Helper.glsl"), gpu_tag("Inner.glsl"),
                                                         gpu_tag("parts/Helper.glsl"), gpu_tag("Inner.glsl")));
    gen->SetPlatform(kPlatformGL + 330);
    EXPECT_THAT(gen->GetIncludes(), testing::IsEmpty());
    EXPECT_TRUE(gen->GetNoPreprocess() && gen->GetNoStripComments());

    gen->ApplyOptions({});
    EXPECT_FALSE(gen->GetNoPreprocess() || gen->GetNoStripComments());
}

TEST_F(Generator, TakesOnlyTheFirstPlatformShaderThatFits)
{
    // With the default DirectX version 930, the first entry is for another platform, 1000 is too
    // new and x is no number. The 930 entry is taken, and 910 comes too late although it would
    // fit. A line that opens a bracket without closing it stays part of the body.
    const char* const text =
        "[ShaderGL] name=A version=1\nother platform\n[ShaderDX] name=A version=1000\ntoo new\n"
        "[ShaderDX] name=A version=x\nunreadable\n[ShaderDX] name=A version=930\nfits\n[not a header\n"
        "[ShaderDX] name=A version=910\nsecond\n";
    const std::string log =
        CaptureLog([&] { EXPECT_TRUE(gen->CreateShadersInternal("", text, gpu_gen_pass::Shaders)); });
    EXPECT_THAT(log, HasSubstr("skipping shader A with greater version 1000 > 930"));
    EXPECT_EQ(SourceOf("A"), "fits\n[not a header\n");
}

TEST_F(Generator, AFailureLeavesThePlatformFileAlone)
{
    // The first include leads from parts back to Shaders.glsl, which includes the helper again.
    // Its roundabout spelling means that comparing names as written would not reveal the cycle.
    for (const char* include : {"[Include] name=../parts/../Shaders.glsl\n", "[Include] name=Missing.glsl\n"}) {
        WriteFile(folder / "ShadersDX.glsl", "precious");
        WriteFile(folder / "parts/Helper.glsl", include);
        EXPECT_FALSE(GenerateAll());
        EXPECT_EQ(ReadFile(folder / "ShadersDX.glsl"), "precious");
    }
}

TEST_F(Generator, AReadOnlyFileIsSkippedButAFailedWriteFails)
{
    WriteFile(folder / "ShadersES.glsl", "locked");
    std::filesystem::permissions(folder / "ShadersES.glsl", std::filesystem::perms::owner_read);
    EXPECT_TRUE(GenerateAll());
    EXPECT_EQ(ReadFile(folder / "ShadersES.glsl"), "locked");

    // A directory under the output's name cannot be opened for writing. The file from the first
    // run has to go before the directory can take its place; the locked ES file is still there and
    // is not what makes this run fail.
    std::filesystem::remove(folder / "ShadersGL.glsl");
    std::filesystem::create_directory(folder / "ShadersGL.glsl");
    EXPECT_FALSE(GenerateAll());
}

TEST_F(Generator, SourcesCannotStartASystemThatHasNoCompiler)
{
    // fShaderDir is a bare pointer, so the string needs a name that keeps it alive through Init.
    const std::string prefix = folder / "";
    const std::string log = CaptureLog([&] {
        EXPECT_FALSE(gpu_new<gpu_system>()->Init({.fRunType = gpu_run_type::GenerateOne, .fShaderDir = prefix.c_str()},
                                                 TestSystem::kOffscreen));
    });
    EXPECT_THAT(log, HasSubstr("failed to compile shader ImageVS"));
}

} // namespace

} // namespace NuvexaIF
