/*
 * Tests the device itself: what each feature level allows, how resources are named, counted,
 * refused and purged, and how the state stack, ring buffers, semantic slots, shader replacement
 * and DDS loading behave at their limits. The StartUp tests create their own TestSystem with
 * chosen options, while the others share the GPUTest fixture under the name Device. Resources live
 * in the device's registry under a name for each type; a gpu_ptr keeps one alive beyond that, and
 * several tests rely on this difference. Where drawing is needed, a tiny target is drawn to and
 * read back.
 */
#include "tests/GPUDevice/TestSystem.h"
#include "tests/support/Folders.h"
#include "tools/shaders/ContainerWriter.h"

#include <cstring>

namespace NuvexaIF {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using enum gpu_feature_level;
using Device = GPUTest;

TEST(StartUp, FeatureLevelDecidesCapsAndLimits)
{
    const struct {
        gpu_options options;
        const char* model;
        uint32_t largestTexture;
        bool hasTimers;
    } cases[] = {
        {{.fMinLevel = Level11_1}, "11.0", 16384, true},
        {{.fUseSoftwareRenderer = true}, "10.1", 8192, true},
        {{.fMaxLevel = Level9_3}, "9.3", 4096, false},
    };
    // Taken by value, because the options are changed for each run.
    for (auto [options, model, largestTexture, hasTimers] : cases) {
        options.fNoSwapChain = true;
        TestSystem gpu(options);
        ASSERT_TRUE(gpu.started);
        EXPECT_STREQ(gpu.device->GetCaps().fShaderModel.Text(), model);
        // The caps never report more than 8192, although textures up to the level's own limit can
        // still be made, as the next lines check with 16384.
        EXPECT_EQ(gpu.device->GetCaps().fMaxTexture2DSize, std::min(largestTexture, 8192u));
        EXPECT_NE(gpu.MakeTexture("Fits", gpu_texture_type::Flat, largestTexture, 1, 1, 0), nullptr);
        EXPECT_EQ(gpu.MakeTexture("Wider", gpu_texture_type::Flat, largestTexture + 1, 1, 1, 0), nullptr);
        // 5 by 3 is no power of two, and the lowest level here can neither generate mips for such
        // a size nor offer timestamp queries, so one flag serves both.
        EXPECT_EQ(gpu.MakeTexture("OddMips", gpu_texture_type::Flat, 5, 3, 1, kCreateAutoGenMips) != nullptr,
                  hasTimers);
        EXPECT_EQ(gpu.device->CreateQuery("Time", gpu_query_type::Timestamp) != nullptr, hasTimers);
    }

    const std::string log = CaptureLog([] {
        // A minimum above the maximum leaves no level to choose, so the start has to fail with a
        // message.
        EXPECT_FALSE(TestSystem({.fNoSwapChain = true, .fMinLevel = Level10_0, .fMaxLevel = Level9_3}).started);
    });
    EXPECT_THAT(log, HasSubstr("min/max feature level have an invalid range"));
}

TEST(StartUp, VendorTestsReadTheVendorId)
{
    // Zero stands for an unknown vendor and must match none of the tests.
    for (const uint32_t vendor : {0x1002u, 0x8086u, 0x10DEu, 0u}) {
        gpu_caps caps;
        caps.fVendorId = vendor;
        EXPECT_EQ(caps.IsAMD(), vendor == 0x1002);
        EXPECT_EQ(caps.IsIntel(), vendor == 0x8086);
        EXPECT_EQ(caps.IsNvidia(), vendor == 0x10DE);
        EXPECT_FALSE(caps.IsMobile());
    }
}

TEST(StartUp, VerboseDumpsComeInOrderAndDescribeTheDefaults)
{
    const std::string log = CaptureLog([] { TestSystem({.fVerbose = true, .fNoSwapChain = true}); });
    // The search for each line starts where the one before was found, so a line that is present
    // but too early fails as well.
    size_t position = 0;
    for (const char* line :
         {"Options\r", " fMinLevel = 9.3", "Caps\r", "Create Query Sync 4", "GenOptions\r", "Device\r",
          " DEP 3, PLY 4, BLN 3, SMP 16", " fDecl = P3F T2F C4B ", " FmtR8u: bpp:  8, comp: 1, flags: sfmrb ",
          " FmtRG8u: bpp: 16, comp: 2, flags: sfmrb ", " FmtBGRA8u: bpp: 32, comp: 4, flags: sfmrb ",
          " v 0: b vec2 0.000000 0.000000 <0.000000 0.000000 >",
          " rgb:Add SrcAlpha InvSrcAlpha  a:Add SrcAlpha InvSrcAlpha", " flt:Mip Mip  addr:Mirror Mirror Mirror  ani:8",
          "Context\r"}) {
        position = log.find(line, position);
        ASSERT_NE(position, std::string::npos) << line << " in\n" << log;
    }
    // This format is refused when a texture asks for it, so the dump must not list it among the
    // others.
    EXPECT_THAT(log, testing::Not(HasSubstr(" FmtRGB8u: ")));
}

TEST(StartUp, WithoutItsShaderThereIsNoDynamicArrayAndNoDraw)
{
    // A container without chunks loads, so the device starts but lacks the shader that dynamic
    // drawing is built on.
    TestSystem gpu(TestSystem::kOffscreen, shadertool::ContainerWriter().GetBytes());
    ASSERT_TRUE(gpu.started);
    EXPECT_EQ(gpu.device->GetDynamicDraw(), nullptr);
    gpu.BeginFrame(1, 1);
    gpu.context->GetDraw().AddAxis(gpu_mat4::Identity());
    // Lines were queued by AddAxis, yet the draw has to answer 0 instead of using the absent
    // dynamic arrays.
    EXPECT_EQ(gpu.context->GetDraw().DrawLines(nullptr, true), 0);
}

TEST_F(Device, ANameIsMadeOnceForEachType)
{
    gpu_texture* const texture = MakeTexture("Name", gpu_texture_type::Flat, 4, 4, 1, 0);
    // The name alone decides: the existing texture is returned and the other type and zero sizes
    // are not looked at.
    EXPECT_EQ(MakeTexture("Name", gpu_texture_type::Volume, 0, 0, 0, 0), texture);
    // The registry holds the one reference; asking for the name again adds none.
    EXPECT_EQ(texture->RefCount(), 1);
    EXPECT_NE(device->CreateIndexBuffer("Name", 2, 4, 0), nullptr);

    // Keeps the old texture alive after the registry lets go of it. Otherwise the new one might
    // get the same address, and the last comparison would mean nothing.
    const gpu_ptr<gpu_texture> held = texture;
    device->ReleaseInternalRef(texture);
    EXPECT_EQ(device->GetTexture("Name"), nullptr);
    EXPECT_NE(MakeTexture("Name", gpu_texture_type::Flat, 4, 4, 1, 0), texture);
}

TEST_F(Device, RefusedCreationsSayWhyAndLeaveNothing)
{
    gpu_sampler_state* const sampler = device->GetSamplerState("SamplerPointClamp");
    // The height is fixed at 4, so a width of 8 is what makes the texture not square.
    const auto texture = [&](uint32_t width, uint32_t flags, const gpu_tag& format) {
        return device->CreateTexture2D("X", width, 4, flags, device->GetTextureFormat(format), sampler);
    };
    gpu_texture* const plain = device->GetTexture("DefaultColor");
    const gpu_shader* const vertex = device->GetShader("DynDrawVDVS");
    constexpr char kCompilerOutput[] = "DXBC and whatever follows";
    device->CreateTextureFormat("Square", 8, 1, 1, 1, kFormatSquare);

    // Each case names a creation and a piece of its log message; an empty piece matches any
    // output, so there only the null result counts. The index buffer asks for 4 * 2^30 bytes,
    // which is 0 in 32 bits, and the last shader is a working one cut off after 40 bytes.
    const std::pair<std::function<gpu_resource*()>, const char*> cases[] = {
        {[&] { return texture(4, kCreateReadCPU | kCreateTarget, gFmtR8u); }, "ReadCPU flag must be only"},
        {[&] { return texture(4, 0, gFmtRGB565u); }, "format cannnot be NULL"},
        {[&] { return texture(8, 0, "Square"); }, "square format must be pow2"},
        {[&] { return texture(4, kCreateAutoGenMips, gFmtRGB32f); }, "does not support autogen mips"},
        {[&] { return texture(4, 0, gFmtRGB8u); }, ""},
        {[&] { return texture(0, 0, gFmtR8u); }, ""},
        {[&] { return device->CreateTargetArray("X", nullptr, nullptr); }, "must specify one valid tex"},
        {[&] { return device->CreateTargetArray("X", plain, nullptr); }, "invalid color target DefaultColor"},
        {[&] { return device->CreateTargetArray("X", nullptr, plain); }, "invalid depth target DefaultColor"},
        {[&] { return device->CreateBackbuffer("X", 4, 4, plain->fFormat); }, ""},
        {[&] { return device->CreateBufferDecl("X", "P3F "); }, ""},
        {[&] { return device->CreateBufferDecl("Quad", "P3F T2F "); }, ""}, // "QuadVS" also wants a colour
        {[&] { return device->CreateVertexBuffer("X", nullptr, 4, 0); }, "decl invalid"},
        {[&] { return device->CreateIndexBuffer("X", 4, 1u << 30, 0); }, ""},
        {[&] {
             return device->CreateShaderBinary("X", kCompilerOutput, sizeof kCompilerOutput, gpu_shader_kind::Pixel, {},
                                               0, 0);
         },
         ""},
        {[&] {
             return device->CreateShaderBinary("X", vertex->fBytecode.data(), 40, gpu_shader_kind::Vertex, {}, 0, 0);
         },
         "refused a shader"},
        {[&] { return device->CreateMaterial("X", device->CreateProgram("X", nullptr, nullptr)); }, ""},
    };
    // Measured once before all cases, so that memory left behind by a refused creation shows in
    // the case that caused it.
    const int64_t before = device->GetMemory().fTotal;
    for (int index = 0; const auto& [create, message] : cases) {
        SCOPED_TRACE(index++);
        EXPECT_THAT(CaptureLog([&] { EXPECT_EQ(create(), nullptr); }), HasSubstr(message));
        EXPECT_EQ(device->GetMemory().fTotal, before);
    }
}

TEST_F(Device, MemoryReturnsToItsStartAfterAPurge)
{
    const gpu_memory start = device->GetMemory();
    gpu_ptr<gpu_texture> held = MakeTexture("Held", gpu_texture_type::Cube, 4, 4, 6, kCreateMips);
    device->CreateTarget("Target", 8, 2, device->GetTextureFormat(gFmtR8u), device->GetTextureFormat(gFmtD16u));
    device->CreateIndexBuffer("Indices", 4, 100, 0);
    device->CreateSamplerState("Sampler", {});

    gpu_memory grown = device->GetMemory();
    grown -= start;
    // The cube has six faces of 84 bytes, which are 16 + 4 + 1 texels of four bytes. The last two
    // terms are the 8 by 2 target's colour at one byte and its depth at two bytes a texel.
    EXPECT_EQ(grown.fTextures, 6 * 84 + 4096 + 16 + 32);
    EXPECT_EQ(grown.fGeometry, 400);
    EXPECT_EQ(grown.fOther, 24);

    using enum gpu_resource_type;
    // Target arrays go before textures, because a purge spares what is still referenced and an
    // array refers to its textures.
    for (const auto type : {Buffer, TargetArray, Texture, TextureFormat, SamplerState})
        device->PurgeResources(type);
    // Only the cube is left, since the pointer above still holds it.
    EXPECT_EQ(device->GetMemory().fTotal, start.fTotal + 6 * 84);
    held = nullptr;
    device->PurgeResources(Texture);
    EXPECT_EQ(device->GetMemory().fTotal, start.fTotal);
    EXPECT_EQ(device->GetMemory().fTextures, start.fTextures);
    // The peak keeps the highest total and does not sink with the purges.
    EXPECT_EQ(device->GetMemory().fPeakTotal, start.fTotal + grown.fTotal);
}

TEST_F(Device, PurgingWhatIsAppliedUnbindsIt)
{
    BeginFrame(2, 1);
    DrawQuad("Tint", {0, 0, 2, 1});
    // Held across the purge, as the draw at the end asks for this material again.
    const gpu_ptr<gpu_material> kept = device->GetMaterial("MyDrawQuad");
    // The saved copy refers to the target too, so the pop after the purge must not bring it back.
    context->PushState();
    device->PurgeAllResources();
    context->PopState();
    EXPECT_EQ(context->Pending().fTarget.Get(), nullptr);
    EXPECT_EQ(context->Applied().fMaterial.Get(), nullptr);
    // With no target bound, this has to pass without effect.
    context->Clear(kClearAll);

    BeginFrame(2, 1); // likely at the address of the old target
    // Were the old target still taken for the applied one, an equal address would make the new one
    // look bound already and the draw would miss it.
    DrawQuad("MyDrawQuad", {1, 0, 2, 1}, kOpaqueRed);
    EXPECT_THAT(Read(), ElementsAre(kOpaqueBlack, kOpaqueRed));
}

TEST_F(Device, PushesAndPopsPastTheEndsStillPairUp)
{
    const auto pendingName = [&] { return std::string(context->Pending().fBlendState->Name().Text()); };
    context->SetBlendState("BlendNone");
    // Nothing has been pushed yet, so this must change neither the state nor the count of later
    // pops.
    context->PopState();
    context->PushState();
    for (int depth = 1; depth <= 10; ++depth) {
        // Each level saves the state before it and then sets one named after its number. Pushes
        // beyond the end of the stack still have to be counted, or the pops below would undo the
        // wrong levels.
        context->PushState();
        context->SetBlendState(device->CreateBlendState(std::to_string(depth), {}));
    }
    for (int depth = 10; depth > 5; --depth)
        context->PopState();
    // The first pop brings back "9", the fifth "5".
    EXPECT_EQ(pendingName(), "5");
    for (int depth = 5; depth > 0; --depth)
        context->PopState();
    // An unknown name leaves the current state as it is.
    context->SetBlendState("NoSuchState");
    EXPECT_EQ(pendingName(), "BlendNone");
}

TEST_F(Device, AppendsWrapAndNoWritePassesTheEnd)
{
    gpu_buffer* const buffer = device->CreateIndexBuffer("Ring", 2, 10, kCreateWriteCPU);
    // Eleven values, so that even the request that is too large has data behind it.
    const std::vector<uint16_t> indices(11, 1);
    uint32_t first = 99;
    EXPECT_TRUE(device->AppendBuffer(buffer, indices.data(), 8, &first));
    // 8 + 2 fills the ten places exactly and must not wrap yet.
    EXPECT_TRUE(device->AppendBuffer(buffer, indices.data(), 2, &first));
    EXPECT_EQ(first, 8u);
    // Four more do not fit behind the tenth, so they start again at 0.
    EXPECT_TRUE(device->AppendIndexBufferInternal(buffer, indices.data(), 4, &first, 65535));
    EXPECT_EQ(first, 0u);
    EXPECT_FALSE(device->AppendBuffer(buffer, indices.data(), 11, &first));
    // The refused append must not have moved the position.
    EXPECT_EQ(buffer->fUsed, 4u);

    // 18 + 4 passes the buffer's 20 bytes. With UINT32_MAX - 1 the sum wraps to 2 and would look
    // small enough.
    EXPECT_FALSE(device->AppendBufferData(buffer, indices.data(), 4, 18));
    EXPECT_FALSE(device->AppendBufferData(buffer, indices.data(), 4, UINT32_MAX - 1));
    // 9 + 2 is one index too many, and 2^31 indices of two bytes wrap to byte 0.
    for (const auto& [from, count] : {std::pair{9u, 2u}, {1u << 31, 1u}})
        EXPECT_THAT(CaptureLog([&] { device->UpdateBuffer(buffer, from, count, indices.data()); }),
                    HasSubstr("past end"));
}

TEST_F(Device, SemanticSlotsAreLookedUpWithoutTheUnderscoreOfTheSecondTable)
{
    const auto plain = gpu_device::GetSemanticSlots(false), underscored = gpu_device::GetSemanticSlots(true);
    ASSERT_EQ(plain.size(), 11u);
    ASSERT_EQ(underscored.size(), plain.size());
    // Repeated calls must hand out the same storage, so that spans kept by callers stay valid.
    EXPECT_EQ(gpu_device::GetSemanticSlots(true).data(), underscored.data());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(underscored[i].first, plain[i].first + "_");
        EXPECT_EQ(underscored[i].second, plain[i].second);
    }

    uint32_t slot = 0;
    // The lookup takes the plain names; the underscored form is refused even though the second
    // table lists it.
    EXPECT_TRUE(device->GetSemanticSlot("uv3", &slot));
    EXPECT_EQ(slot, 4u);
    EXPECT_THAT(CaptureLog([&] { EXPECT_FALSE(device->GetSemanticSlot("uv3_", &slot)); }),
                HasSubstr("unknown semantic name"));
    std::array<uint32_t, 5> slots = {};
    EXPECT_TRUE(device->GetStandardSemanticSlots(&slots[0], &slots[1], &slots[2], &slots[3], &slots[4]));
    EXPECT_THAT(slots, ElementsAre(0u, 1u, 7u, 6u, 5u));
}

TEST_F(Device, ReplacedShadersServeExistingMaterials)
{
    // Registering changes nothing yet; ReplaceShaders puts the new shader in place. The
    // replacement shows the vertex colour, so a green quad proves that the material made earlier
    // uses it.
    device->AddShaderReplacement("TintPS", device->GetShader("VertexColorPS"));
    device->ReplaceShaders();
    BeginFrame(1, 1);
    DrawQuad("Tint", {0, 0, 1, 1}, kOpaqueGreen);
    EXPECT_EQ(Read()[0], kOpaqueGreen);
}

// The header's other fields (pixel format, pitch, depth, mip count, caps) are filled with the given byte.
std::string MakeDDS(uint32_t width, uint32_t height, std::string_view texels, char filler = '\0')
{
    // A header of 128 bytes with its mark in the first four. The height comes before the width.
    std::string file = "DDS " + std::string(124, filler);
    std::memcpy(&file[12], &height, 4);
    std::memcpy(&file[16], &width, 4);
    return file += texels;
}

TEST_F(Device, DDSFilesLoadAsOneChannelUnlessDamaged)
{
    const nuvexatest::TemporaryFolder folder;
    const auto load = [&](const std::string& contents) {
        nuvexatest::WriteFile(folder / "font.dds", contents);
        // The name is the same each time, so a damaged file that did leave a texture would be
        // handed out again by the next load.
        return device->CreateTextureFromDDS("Font", (folder / "font.dds").c_str());
    };
    EXPECT_EQ(device->CreateTextureFromDDS("Font", (folder / "missing").c_str()), nullptr);
    // Among these are a header one byte short, a wrong first letter and a width of 8193. 65536 *
    // 65536 wraps to 0 in 32 bits and UINT32_MAX squared to 1, which is just the one byte that
    // follows.
    for (const std::string& damaged :
         {std::string(), MakeDDS(3, 2, "").substr(0, 127), "X" + MakeDDS(3, 2, "").substr(1), MakeDDS(0, 2, ""),
          MakeDDS(2, 0, ""), MakeDDS(8193, 1, ""), MakeDDS(65536, 65536, ""), MakeDDS(UINT32_MAX, UINT32_MAX, "x")})
        EXPECT_EQ(load(damaged), nullptr);

    BeginFrame(3, 2);
    // Four texels of six are given. Too little data is no damage: the rest reads as zero, and the
    // header's other fields do not matter even when filled with ones.
    Program("MyDrawTexQuad")->SetTexture("videoTexture", load(MakeDDS(3, 2, "\x10\x20\x30\x40", '\xFF')));
    DrawQuad("MyDrawTexQuad", {0, 0, 3, 2});
    EXPECT_THAT(Read(), ElementsAre(0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040, kOpaqueBlack, kOpaqueBlack));
}

} // namespace

} // namespace NuvexaIF
