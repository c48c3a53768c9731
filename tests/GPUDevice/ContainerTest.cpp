/*
 * Checks how shader containers are read, from well-formed ones through damaged ones to the files a
 * system loads at start. ContainerWriter builds the bytes, gpu_gen parses them, and Recorder
 * stands in for the system, so the parser's calls end up in plain vectors. Damage is applied
 * either to a CompiledShader before writing or to single 32-bit words afterwards. The later tests
 * compare the recorded parameters with what an OpenGL driver reports for the same shaders, and
 * check when a real gpu_system uses the file or the data in memory.
 */
#include "GPUDevice/library/gpu_container.h"
#include "platform/d3d11/ShaderBytecode.h"
#include "platform/glcontext/GLContext.h"
#include "platform/glcontext/OpenGL.h"
#include "tests/GPUDevice/TestSystem.h"
#include "tests/support/Folders.h"
#include "tools/shaders/ContainerWriter.h"

#include <cstring>

namespace NuvexaIF {
namespace {

using shadertool::CompiledShader;
using shadertool::ContainerWriter;
using testing::ElementsAre;

// Keeps what a container holds, without a device.
class Recorder : public gpu_system_base {
public:
    struct Shader {
        std::string name;
        std::vector<std::byte> bytecode;
        gpu_param_block params;
    };

    // Results pile up: a second call on the same Recorder adds to both vectors, which the
    // comparison with the driver uses to check two containers at once.
    bool Load(const std::string& container)
    {
        // An exact copy on the heap, so that the sanitizer sees any read past the end.
        const std::vector<char> bytes(container.begin(), container.end());
        // The parser reports what it finds through the virtual functions below.
        const auto gen = gpu_new<gpu_gen>();
        gen->SetSystem(this);
        return gen->ReadContainer(std::as_bytes(std::span(bytes)));
    }

    bool CreateShaderBinary(const char* name, const void* bytecode, uint32_t size, gpu_shader_kind,
                            const gpu_param_block& params, uint32_t, uint32_t) override
    {
        const auto* const bytes = static_cast<const std::byte*>(bytecode);
        // The bytecode has to be copied, since it points into the buffer that Load frees on
        // return.
        shaders.push_back({name, {bytes, bytes + size}, params});
        shaders.back().params.BuildIndex();
        shaders.back().params.Print(); // visits every register and slot
        return true;
    }
    bool CreateMaterial(const char* name, const char*, const char*) override
    {
        materials.emplace_back(name);
        return true;
    }
    void PlatformHook() override {}
    void MakeCurrent(bool) override {}
    void Present() override {}

    std::vector<Shader> shaders;
    std::vector<std::string> materials;
};

CompiledShader SmallShader()
{
    // One entry in each table. The vec2 takes bytes 24 to 31 and so ends exactly with the second
    // 16-byte register, and a slight shift already puts it outside.
    return {.name = "Small",
            .bytecode = std::vector<std::byte>(8),
            .buffers = {{"params", 0, gpu_param_type::Block, 0}},
            .textures = {{"image", 2, gpu_param_type::Sampler2D, 5}},
            .values = {{"size", 1, gpu_param_type::Vec2, 24}},
            .registers = 2};
}

std::string ContainerOf(const CompiledShader& shader)
{
    ContainerWriter writer;
    writer.AddShader(shader);
    return writer.GetBytes();
}

// The index counts 32-bit words and must lie inside the container. Taking the container by value
// leaves the caller's copy intact.
std::string WithWord(std::string container, size_t index, uint32_t word)
{
    std::memcpy(&container[index * 4], &word, 4);
    return container;
}

TEST(Container, SkipsForeignChunksAndEndsAtAWrongMarker)
{
    ContainerWriter writer;
    writer.AddChunk(ChunkTag("note"), "anything");
    writer.AddShader(SmallShader());
    writer.AddMaterials("[Material] name=One vs=a ps=b\nignored\n[Material] name=Two vs=a ps=b");
    Recorder recorder;
    // Zeros where the next chunk should begin end the reading without failing it.
    ASSERT_TRUE(recorder.Load(writer.GetBytes() + std::string(12, '\0') + "never read"));

    EXPECT_THAT(recorder.materials, ElementsAre("One", "Two"));
    ASSERT_EQ(recorder.shaders.size(), 1u);
    gpu_param_block& params = recorder.shaders[0].params;
    // The image sits in slot 5, so slots 0 to 5 have to exist.
    EXPECT_EQ(params.NumTextureSlots(), 6u);
    EXPECT_EQ(params.NumBufferSlots(), 1u);
    const float size[] = {3, 4, 5, 6};
    params.SetValue("size", size, 1);
    params.SetValue("image", size, 1);
    // A vec2 takes two of the four floats given, at byte 24, which is float 6. Setting a sampler
    // by value must write nothing.
    EXPECT_THAT(params.fValues, ElementsAre(0, 0, 0, 0, 0, 0, 3, 4));
}

TEST(Container, EntriesOutsideTheirRegistersOrSlotsFailTheLoad)
{
    // Each change alone must make a good shader fail. An offset of 28, for example, ends the vec2
    // at byte 36 of 32.
    const std::function<void(CompiledShader&)> damages[] = {
        [](auto& s) { s.values[0].fRegister = 2; },
        [](auto& s) { s.values[0].fRegister = UINT32_MAX; },
        [](auto& s) { s.values[0].fOffset = 28; },
        [](auto& s) { s.values[0].fCount = 0; },
        [](auto& s) {
            // 64 bytes times 2^30 is 2^36, which a 32-bit product would turn into 0.
            s.values[0] = {"m", 0, gpu_param_type::Mat4, 0, 1u << 30};
        },
        [](auto& s) { s.values[0].fType = gpu_param_type(14); },
        [](auto& s) { s.values[0].fType = gpu_param_type::Sampler2D; },
        [](auto& s) { s.textures[0].fOffset = 16; },
        [](auto& s) { s.textures[0].fRegister = 16; },
        [](auto& s) { s.buffers[0].fOffset = 4; },
        [](auto& s) { s.registers = 4097; },
    };
    for (const auto& damage : damages) {
        CompiledShader shader = SmallShader();
        damage(shader);
        EXPECT_FALSE(Recorder().Load(ContainerOf(shader))) << &damage - damages;
    }
}

TEST(Container, WrongCountsAndShortDataFailTheLoad)
{
    // Word positions that hold for SmallShader as the first chunk. Its name fills words 8 and 9
    // and its bytecode words 11 and 12, so a longer name or more bytecode moves all that follows.
    enum Word {
        kVersion = 0,
        kChunkSize = 1,
        kTag = 3,
        kNameLength = 7,
        kBytecodeLength = 10,
        kValues = 13,
        kRegisters = 19,
        kEntries = 20
    };
    const std::string good = ContainerOf(SmallShader());
    const std::string foreign = WithWord(good, kTag, ChunkTag("note"));
    // Both must load, or the failures below would prove nothing about the single words changed.
    ASSERT_TRUE(Recorder().Load(good) && Recorder().Load(foreign));

    // Several values are chosen to wrap in 32 bits. 2^28 registers of 16 bytes come to 0, and
    // UINT32_MAX - 2 rounded up to a multiple of four does too. The pairs of kValues and kEntries
    // agree with each other: with one texture and one buffer, 2^30 values make 2^30 + 2 entries,
    // and UINT32_MAX values wrap to 1.
    const std::string damaged[] = {
        WithWord(good, kVersion, 255),
        WithWord(foreign, kChunkSize, 0),
        WithWord(foreign, kChunkSize, uint32_t(good.size())),
        WithWord(good, kChunkSize, 40),
        WithWord(good, kNameLength, UINT32_MAX),
        WithWord(good, kBytecodeLength, UINT32_MAX - 2),
        WithWord(good, kValues, 0),
        WithWord(good, kRegisters, 1u << 28),
        WithWord(WithWord(good, kValues, 1u << 30), kEntries, (1u << 30) + 2),
        WithWord(WithWord(good, kValues, UINT32_MAX), kEntries, 1),
        WithWord(WithWord(good, kTag, kMaterialChunk), kTag + 1, 1000),
    };
    for (const std::string& container : damaged)
        EXPECT_FALSE(Recorder().Load(container)) << &container - damaged;
    // The first word alone is a valid container without chunks. A cut at any other length must be
    // noticed.
    for (size_t size = 0; size < good.size(); ++size)
        EXPECT_EQ(Recorder().Load(good.substr(0, size)), size == 4) << size;

    // Whether these load is beside the point; the sanitizers watch what they do.
    for (size_t word = 0; word < good.size() / 4; ++word) {
        // 15 and 4096 lie just below the slot 16 and the 4097 registers refused above.
        for (const uint32_t value : {0u, 1u, 15u, 4096u, 0x7FFFFFFFu, UINT32_MAX})
            Recorder().Load(WithWord(good, word, value));
    }
}

GLint GetUniformProperty(GLuint program, const gpu_tag& name, GLenum property)
{
    // Stays -1 when the driver knows no such uniform, which matches no offset in a container.
    GLint value = -1;
    glGetProgramResourceiv(program, GL_UNIFORM, glGetProgramResourceIndex(program, GL_UNIFORM, name.Text()), 1,
                           &property, 1, nullptr, &value);
    return value;
}

TEST(Container, EveryParameterIsWhereTheDriverSaysItIs)
{
    Recorder recorder;
    ASSERT_TRUE(recorder.Load(nuvexatest::ReadFile(NUVEXA_SHADER_CONTAINER)));
    EXPECT_EQ(recorder.materials.size(), 12u);
    ASSERT_TRUE(recorder.Load(TestContainer()));
    const auto context = platform::GLContext::Create(platform::GLProfile::kCore45);
    // Entry points are loaded only once the context is current.
    ASSERT_TRUE(context && context->MakeCurrent() && !platform::GLContext::LoadEntryPoints());

    size_t compared = 0;
    for (const auto& [name, bytecode, params] : recorder.shaders) {
        SCOPED_TRACE(name);
        const auto shader = d3d11::DecodeShaderBytecode(bytecode).value();
        const char* const source = shader.source.c_str();
        const GLuint program = glCreateShaderProgramv(
            shader.stage == d3d11::ShaderStage::kVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, 1, &source);
        for (const gpu_param_entry& entry : params.ValueEntries()) {
            EXPECT_EQ(GetUniformProperty(program, entry.fName, GL_OFFSET), GLint(entry.fOffset)) << entry.fName.Text();
            // A register is 16 bytes, so the two fields of an entry must tell the same place.
            EXPECT_EQ(entry.fRegister, entry.fOffset / 16);
            ++compared;
        }
        // Without registers there need not be a block to ask about.
        if (params.NumRegisters() != 0) {
            GLint blockSize = 0;
            glGetActiveUniformBlockiv(program, 0, GL_UNIFORM_BLOCK_DATA_SIZE, &blockSize);
            EXPECT_EQ(GLint(params.NumRegisters() * 16), blockSize);
        }
    }
    // Keeps the test from passing because nothing was compared.
    EXPECT_GT(compared, 100u);
}

TEST(Container, ComesFromItsFileOnlyWithoutDataInMemory)
{
    const nuvexatest::TemporaryFolder folder;
    // The empty name leaves a separator at the end, as the group and file name are put directly
    // behind this prefix.
    const std::string prefix = folder / "";
    const auto start = [&](std::string_view data) {
        const auto system = gpu_new<gpu_system>();
        const GenOptions gen = {.fShaderDir = prefix.c_str(),
                                .fShaderGroup = "My",
                                .fShaderBinaryData = data.data(),
                                .fShaderBinaryDataSize = uint32_t(data.size())};
        // Starting alone is not proof enough; a material from the container has to be there too.
        const bool started =
            system->Init(gen, TestSystem::kOffscreen) && system->GetDevice()->GetMaterial("420FrameToBGRAVideo");
        system->Shutdown();
        return started;
    };
    EXPECT_FALSE(start({}));
    std::filesystem::copy_file(NUVEXA_SHADER_CONTAINER, folder / "MyShadersDX.bin");
    EXPECT_TRUE(start({}));
    // The file is still in the folder, so this shows that data in memory is used in its place and
    // not merely tried first.
    EXPECT_FALSE(start(ContainerOf(SmallShader())));
}

} // namespace

} // namespace NuvexaIF
