/*
 * Draws small pictures and compares them pixel by pixel with values worked out by hand. Most tests
 * use the GPUTest fixture under the name Drawing: BeginFrame sets up a target of a given size,
 * DrawQuad draws a rectangle with a named material, and Read returns the pixels row by row. State
 * set on the context takes effect with the next draw, so its order relative to draws and clears
 * matters. The remaining code runs two devices in turn and shows a backbuffer in a real window.
 */
#include "tests/GPUDevice/TestSystem.h"
#include "tests/support/window/TestWindow.h"

#include <numeric>

namespace NuvexaIF {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using Drawing = GPUTest;

// Lets each of the four bytes differ by one, since blending and filtering may round either way.
MATCHER_P(IsColor, expected, "")
{
    const auto isNear = [&](int shift) {
        return std::abs(int(arg >> shift & 0xFF) - int(expected >> shift & 0xFF)) <= 1;
    };
    return isNear(0) && isNear(8) && isNear(16) && isNear(24);
}

TEST_F(Drawing, ThreeThousandDrawsWrapBothRingsAndKeepTheirParameters)
{
    constexpr int32_t kColumns = 60, kRows = 50;
    // Multiplying by an odd number is reversible in 32 bits, so no two cells share a colour and a
    // mixed-up draw cannot go unnoticed.
    const auto colorOf = [](int32_t cell) { return uint32_t(cell + 1) * 2654435761u; };
    BeginFrame(2 * kColumns, 2 * kRows);
    for (int32_t cell = 0; cell < kColumns * kRows; ++cell) {
        const int32_t x = cell % kColumns * 2, y = cell / kColumns * 2;
        // Changes before each draw. Draws already issued must keep the value they were given.
        Program("Tint")->SetVec4("tint", gpu_vec4::FromRGBA8(colorOf(cell)));
        ASSERT_EQ(DrawQuad("Tint", {x, y, x + 2, y + 2}), 2);
    }

    // 3000 quads of four vertices are 12000. The vertex ring wraps after 10240, or 2560 quads, but
    // the index ring only after 16380, or 2730 quads of six, so the two wrap at different draws.
    EXPECT_EQ(device->GetDynamicDraw()->fVertexBuffer->fUsed, 12000u - 10240);
    EXPECT_EQ(device->GetDynamicDraw()->fIndexBuffer->fUsed, 18000u - 16380);
    EXPECT_EQ(context->GetStats().fDraws, 3000);
    EXPECT_EQ(context->GetStats().fPrimitives, 6000);
    const auto pixels = Read();
    // Cells are two pixels wide and high. 240 pixels make one row of cells, and the remainder
    // within a line of 120, halved, gives the column.
    for (int32_t i = 0; i < int32_t(pixels.size()); ++i)
        ASSERT_EQ(pixels[i], colorOf(i / (4 * kColumns) * kColumns + i % (2 * kColumns) / 2)) << i;
}

TEST_F(Drawing, ReadBackHonoursRectangleAndPitchOrWritesNothing)
{
    constexpr uint32_t kUntouched = 0x12345678;
    BeginFrame(4, 4);
    DrawQuad("MyDrawQuad", {1, 1, 2, 2}, kOpaqueRed);
    DrawQuad("MyDrawQuad", {2, 2, 3, 3}, kOpaqueBlue);
    const auto read = [&](const gpu_rect& rect, int32_t pitch, bool expected) {
        // Pitches of 12 bytes are three pixels for a rectangle two wide, so the third pixel of
        // each row has to stay untouched.
        std::vector<uint32_t> pixels(6, kUntouched);
        // The pitch field is unsigned; a negative pitch travels through it as its bit pattern. The
        // pointer is the start of the buffer for both signs.
        gpu_mip_data destination = {pixels.data(), uint32_t(pitch)};
        EXPECT_EQ(context->ReadTarget(rect, &destination), expected);
        return pixels;
    };

    // A negative pitch delivers the rectangle's first row first, a positive one its last row
    // first.
    EXPECT_THAT(read({1, 1, 3, 3}, -12, true),
                ElementsAre(kOpaqueRed, kOpaqueBlack, kUntouched, kOpaqueBlack, kOpaqueBlue, kUntouched));
    EXPECT_THAT(read({1, 1, 3, 3}, 12, true),
                ElementsAre(kOpaqueBlack, kOpaqueBlue, kUntouched, kOpaqueRed, kOpaqueBlack, kUntouched));
    // One passes the right edge, one the bottom and one the left, and the last has a negative
    // width.
    for (const gpu_rect outside : {gpu_rect{3, 3, 5, 4}, {0, 3, 1, 5}, {-1, 0, 1, 1}, {2, 2, 1, 3}})
        EXPECT_THAT(read(outside, 12, false), Each(kUntouched));
    // Two pixels need eight bytes a row, so these would make rows overlap.
    for (const int32_t narrow : {4, -4, 0})
        EXPECT_THAT(read({1, 1, 3, 3}, narrow, false), Each(kUntouched));
}

TEST_F(Drawing, ReadBackKeepsItsStagingTextureWhileARectangleFitsAndReplacesItByAPurge)
{
    const gpu_target_array* const target = BeginFrame(4, 4);
    DrawQuad("MyDrawQuad", {1, 1, 2, 2}, kOpaqueRed);
    const auto read = [&](const gpu_rect& rect) {
        std::vector<uint32_t> pixels(16);
        gpu_mip_data destination = {pixels.data(), 16};
        EXPECT_TRUE(context->ReadTarget(rect, &destination));
        // With a positive pitch the first pixel comes from the lowest row of the rectangle, so the
        // first read below sees (1, 2) and not the red pixel at (1, 1).
        return pixels[0];
    };
    const auto staging = [&] {
        const gpu_texture* const texture = device->GetTexture("ReadbackTexture");
        // Zero sizes mean that no such texture exists.
        return texture ? std::pair(texture->fWidth, texture->fHeight) : std::pair(0u, 0u);
    };

    EXPECT_EQ(read({1, 1, 3, 3}), kOpaqueBlack);
    EXPECT_EQ(staging(), std::pair(2u, 2u));
    // Nobody but the registry refers to this texture, so its disappearance shows that a purge has
    // run.
    ASSERT_NE(MakeTexture("Loose", gpu_texture_type::Flat, 2, 2, 1, 0), nullptr);

    // A smaller rectangle lands in the corner of the texture that is there.
    EXPECT_EQ(read({1, 1, 2, 2}), kOpaqueRed);
    EXPECT_EQ(staging(), std::pair(2u, 2u));
    EXPECT_NE(device->GetTexture("Loose"), nullptr);

    // A wider one makes a new texture, and the purge takes what only the registry held.
    EXPECT_EQ(read({0, 2, 3, 3}), kOpaqueBlack);
    // The new size follows the request alone; the old height of 2 is not kept.
    EXPECT_EQ(staging(), std::pair(3u, 1u));
    EXPECT_EQ(device->GetTexture("Loose"), nullptr);
    // A purge must spare the device's defaults and the target that is still in use.
    EXPECT_NE(device->GetTexture("DefaultColor"), nullptr);
    EXPECT_NE(device->GetTexture(target->Color(0)->Name()), nullptr);
}

TEST_F(Drawing, BlendsAsArithmeticSays)
{
    using enum gpu_blend_op;
    using enum gpu_blend_factor;
    constexpr uint32_t kBelow = 0xC06432C8, kAbove = 0x4028C850; // (200, 50, 100, 192) and (80, 200, 40, 64)
    // Source alpha is 64 / 255, so the first case gives red 80 * 0.25 + 200 * 0.75 = 170. Sub
    // takes the lower colour from the upper and stops at 0, as with 80 - 200. Min and Max ignore
    // the factors. A colour factor in the alpha equation means alpha, and the write mask counts
    // from red in its lowest bit.
    const struct {
        gpu_blend_desc desc;
        std::array<float, 4> expected;
    } cases[] = {
        {{true, {Add, SrcAlpha, InvSrcAlpha}, {Add, One, InvSrcAlpha}}, {170, 88, 85, 208}},
        {{true, {Sub, One, One}, {RevSub, One, One}}, {0, 150, 0, 128}},
        {{true, {Min}, {Max}}, {80, 50, 40, 192}},
        {{true, {Add, DstColor, Zero}, {Add, InvDstAlpha, Zero}}, {63, 39, 16, 16}},
        {{true, {Add, InvDstColor, InvSrcColor}, {Add, DstAlpha, SrcColor}}, {155, 172, 109, 96}},
        {{.fColorWriteMask = 0b0110}, {200, 200, 40, 192}},
    };
    for (const auto& [desc, expected] : cases) {
        BeginFrame(1, 1);
        // Drawn before the state under test is set, so that this colour arrives unblended.
        DrawQuad("MyDrawQuad", {0, 0, 1, 1}, kBelow);
        context->SetBlendState(device->CreateBlendState("Blend", desc));
        DrawQuad("MyDrawQuad", {0, 0, 1, 1}, kAbove);
        EXPECT_THAT(Read()[0], IsColor(gpu_vec4::ToRGBA8(gpu_vec4{expected[0], expected[1], expected[2], expected[3]} *
                                                         (1.0f / 255))));
        // A name is made once for each type, so without this the next case would get the state of
        // the first.
        device->PurgeResources(gpu_resource_type::BlendState);
    }
}

TEST_F(Drawing, StencilAndDepthLetThroughWhatTheyShould)
{
    BeginFrame(4, 1);
    context->SetBlendState("BlendNoneColorOff");
    // First pass: colour is off and each draw adds one to the stencil. The quads overlap in the
    // third pixel alone, which leaves 1, 1, 2, 1.
    context->SetDepthState(
        device->CreateDepthState("Count", {.fStencilEnable = true, .fStencilPass = gpu_stencil_op::IncSat}));
    DrawQuad("MyDrawQuad", {0, 0, 3, 1});
    DrawQuad("MyDrawQuad", {2, 0, 4, 1});
    context->SetBlendState("BlendNone");
    // Lets through only pixels that were counted twice.
    context->SetDepthState(device->CreateDepthState(
        "Twice", {.fStencilEnable = true, .fStencilRef = 2, .fStencilCompare = gpu_compare_func::Equal}));
    DrawQuad("MyDrawQuad", {0, 0, 4, 1}, kOpaqueRed);
    EXPECT_THAT(Read(), ElementsAre(kOpaqueBlack, kOpaqueBlack, kOpaqueRed, kOpaqueBlack));

    // The passes above must not have written depth, since the green quad at 0.25 is compared with
    // the cleared value. Blue at 0.75 then fails in the second pixel, behind green, and passes in
    // the third.
    context->SetDepthState("DepthLessEqual");
    DrawQuad("MyDrawQuad", {0, 0, 2, 1}, kOpaqueGreen, 0.25f);
    DrawQuad("MyDrawQuad", {1, 0, 3, 1}, kOpaqueBlue, 0.75f);
    DrawQuad("MyDrawQuad", {3, 0, 4, 1}, kOpaqueWhite, -0.25f); // in front of the near plane
    EXPECT_THAT(Read(), ElementsAre(kOpaqueGreen, kOpaqueGreen, kOpaqueBlue, kOpaqueBlack));
}

TEST_F(Drawing, ScissorAndWriteMasksConfineDrawsButNotClears)
{
    gpu_target_array* const target = BeginFrame(2, 3);
    gpu_camera camera;
    camera.SetSize(2, 3);
    // Column 1 of rows 0 and 1. The quad covers the whole target, so just two pixels turn red.
    camera.fScissor = {1, 0, 2, 2};
    context->SetCamera(&camera);
    DrawQuad("MyDrawQuad", {0, 0, 2, 3}, kOpaqueRed);
    EXPECT_THAT(Read(), ElementsAre(kOpaqueBlack, kOpaqueRed, kOpaqueBlack, kOpaqueRed, kOpaqueBlack, kOpaqueBlack));

    context->SetBlendState("BlendNoneColorOff");
    // Together with the blend state this shuts off both colour and stencil writes.
    context->SetDepthState(device->CreateDepthState("Five", {.fStencilEnable = true,
                                                             .fStencilRef = 5,
                                                             .fStencilWriteMask = 0,
                                                             .fStencilCompare = gpu_compare_func::Equal}));
    // Changes no pixel, but puts these states and the scissor in force before the clear. OpenGL
    // applies scissor and write masks to clears too, Direct3D does not, and the clear below must
    // reach the whole target.
    DrawQuad("MyDrawQuad", {0, 0, 2, 3});
    target->fClearColors[0] = {0, 0, 1, 1};
    target->fClearStencil = 5;
    context->Clear(0x1 | kClearStencil);
    EXPECT_THAT(Read(), Each(kOpaqueBlue));

    // Lifts the scissor again.
    context->SetCamera(nullptr);
    context->SetBlendState("BlendNone");
    // The test for 5 is still in force, so green everywhere also proves that the stencil was
    // cleared everywhere despite its write mask of 0.
    DrawQuad("MyDrawQuad", {0, 0, 2, 3}, kOpaqueGreen);
    EXPECT_THAT(Read(), Each(kOpaqueGreen));
}

TEST_F(Drawing, ClockwiseFacesAreTheFront)
{
    BeginFrame(2, 1);
    context->SetPolygonState("RasterSolidCull");
    DrawQuad("MyDrawQuad", {0, 0, 1, 1});
    // Left and right are swapped, which covers the second pixel but reverses the winding, so it is
    // culled.
    DrawQuad("MyDrawQuad", {2, 0, 1, 1});
    EXPECT_THAT(Read(), ElementsAre(kOpaqueWhite, kOpaqueBlack));
}

TEST_F(Drawing, TexturesOfEveryKindAreUploadedWholeAtAnyPitch)
{
    // Room for two slices of two rows at the longest row length. Each value occurs once, so a
    // texel from the wrong place is noticed.
    std::vector<uint32_t> texels(2 * 2 * 16);
    std::iota(texels.begin(), texels.end(), 0x80402000);
    // Tight, padded, and equal to what a map has.
    for (const uint32_t rowLength : {2u, 3u, 16u}) {
        for (const uint32_t flags : {0u, uint32_t{kCreateWriteCPU}}) {
            SCOPED_TRACE(testing::Message() << "row length " << rowLength << ", flags " << flags);
            // Row pitch in bytes, then the slice pitch, which is two rows of that length.
            const gpu_mip_data level = {texels.data(), rowLength * 4, rowLength * 8};
            // Skips the padding between the rows; the index is where the slice starts.
            const auto sliceAt = [&](size_t i) {
                return ElementsAre(texels[i], texels[i + 1], texels[i + rowLength], texels[i + rowLength + 1]);
            };
            const auto show = [&](const char* material, const char* sampler, gpu_texture* texture) {
                device->UpdateTexture(texture, &level, 1);
                BeginFrame(2, 2);
                Program(material)->SetTexture(sampler, texture);
                DrawQuad(material, {0, 0, 2, 2});
                // The program keeps a reference as well, so both it and the registry must let go
                // before the name "T" can stand for a new texture.
                Program(material)->ReleaseAllTextures();
                device->ReleaseInternalRef(texture);
                return Read();
            };

            EXPECT_THAT(show("MyDrawTexQuad", "videoTexture", MakeTexture("T", gpu_texture_type::Flat, 2, 2, 1, flags)),
                        sliceAt(0));
            EXPECT_THAT(show("Cube", "cube", MakeTexture("T", gpu_texture_type::Cube, 2, 2, 6, flags)), sliceAt(0));
            // The middle of the second of two slices, (1 + 0.5) / 2. Its texels begin after two
            // rows.
            Program("Volume")->SetFloat("slice", 0.75f);
            EXPECT_THAT(show("Volume", "volume", MakeTexture("T", gpu_texture_type::Volume, 2, 2, 2, flags)),
                        sliceAt(2 * rowLength));
        }
    }
}

TEST_F(Drawing, GeneratedMipsAverageAndBadUpdatesChangeNothing)
{
    // Every fourth column is white, so no sample of level 0 gives the mean.
    std::vector<uint32_t> texels(12 * 12, kOpaqueBlack);
    for (size_t i = 0; i < texels.size(); i += 4)
        texels[i] = kOpaqueWhite;
    gpu_texture* const texture =
        MakeTexture("T", gpu_texture_type::Flat, 12, 12, 1, kCreateAutoGenMips | kCreateWriteCPU, "SamplerMipClamp");
    // Generating mips needs the texture as a render target, so that flag is added, while the
    // request for writing by the CPU is dropped.
    EXPECT_EQ(texture->fFlags, kCreateAutoGenMips | kCreateTarget);
    const gpu_mip_data level = {texels.data(), 48, 576};
    device->UpdateTexture(texture, &level, 1);

    // The level still points at this memory, so an update that uploads anything from now on would
    // turn the picture red.
    std::ranges::fill(texels, kOpaqueRed);
    const std::vector<gpu_mip_data> tooMany(texture->fMipCount + 1, level);
    // The first level is valid, but the second has no data. The update must be refused as a whole,
    // not halfway.
    const gpu_mip_data withoutData[] = {level, {}};
    EXPECT_THAT(CaptureLog([&] { device->UpdateTexture(texture, tooMany.data(), uint32_t(tooMany.size())); }),
                HasSubstr("invalid mip request"));
    device->UpdateTexture(texture, withoutData, 2);

    // 12 texels onto 3 pixels select the level that averages 4 by 4 texels. One column in four is
    // white, which gives 255 / 4, or 0x40.
    BeginFrame(3, 3);
    Program("MyDrawTexQuad")->SetTexture("videoTexture", texture);
    DrawQuad("MyDrawTexQuad", {0, 0, 3, 3});
    EXPECT_THAT(Read(), Each(IsColor(0xFF404040u)));
}

TEST_F(Drawing, EmptySlotsAndTheTargetItselfSampleAsZero)
{
    gpu_target_array* const target = BeginFrame(4, 1);
    gpu_program* const program = Program("MyDrawTexQuad");
    program->SetTexture("videoTexture", device->GetTexture("DefaultColor"));
    // Covers the target with the default texture's red first. The draws that follow must replace
    // it by 0 with an alpha of 0, which neither this red nor the cleared black could be mistaken
    // for.
    DrawQuad("MyDrawTexQuad", {0, 0, 4, 1});
    // A texture cannot be read while it is being drawn to, so the slot has to be treated as empty.
    program->SetTexture("videoTexture", target->Color(0));
    DrawQuad("MyDrawTexQuad", {1, 0, 2, 1});
    program->ReleaseAllTextures();
    DrawQuad("MyDrawTexQuad", {2, 0, 3, 1});
    DrawQuad("Volume", {3, 0, 4, 1});
    EXPECT_THAT(Read(), ElementsAre(kOpaqueRed, 0, 0, 0));
}

TEST_F(Drawing, ADepthTargetIsSampledAsTheDepthsDrawnIntoIt)
{
    // Sampling depth relies on a typeless format, so the rest makes sense only where the caps
    // report one.
    ASSERT_TRUE(device->GetCaps().fTypelessDepth);
    BeginFrame(3, 1);
    context->SetDepthState("DepthLessEqual");
    DrawQuad("MyDrawQuad", {0, 0, 1, 1}, kOpaqueWhite, 0.25f);
    DrawQuad("MyDrawQuad", {1, 0, 2, 1}, kOpaqueWhite, 0.6f);
    // The depth texture is registered under a name formed from the target's size.
    gpu_texture* const depth = device->GetTexture("Target3x1Depth");
    ASSERT_NE(depth->fShaderViewDX, nullptr);

    // A different size makes another target, so the depth texture is no longer bound for writing
    // when it is sampled.
    BeginFrame(3, 2);
    context->SetDepthState("DepthNone");
    Program("MyDrawTexQuad")->SetTexture("videoTexture", depth);
    DrawQuad("MyDrawTexQuad", {0, 0, 3, 1});
    // The third pixel keeps the cleared depth, 1.
    const auto red = [](float depth) { return 0xFF000000 | uint32_t(std::lround(depth * 255)); };
    const std::vector<uint32_t> pixels = Read();
    EXPECT_THAT(std::span(pixels).first(3), ElementsAre(IsColor(red(0.25f)), IsColor(red(0.6f)), IsColor(red(1))));
}

TEST_F(Drawing, EveryKindOfValueReachesItsPlaceInTheShader)
{
    // Non-zero values sit where a wrong layout would lose them. The 33 is the first float of the
    // mat3's third group of three, which a block places at byte 32 of the matrix and not at 24,
    // and the 44 is the last float of the second vec4.
    const float mat2[] = {0, 20, 0, 0}, mat3[] = {0, 0, 0, 0, 0, 0, 33, 0, 0}, array[] = {0, 0, 0, 0, 0, 0, 0, 44};
    gpu_program* const program = Program("Packing");
    // Set neither in the order of their names nor before each use: values given before BeginFrame
    // have to last until the draw.
    program->SetFloat("d", 2.9f);
    program->SetVec3("c", {0, 0, 8});
    program->SetVec2("b", {0, 2});
    program->SetFloat("a", 1);
    program->SetMat2("e", mat2);
    program->SetFloat("f", 1.7f);
    program->SetMat3("g", mat3);
    program->SetVec4Array("h", array, 2);
    // The 33 expected below shows that this call is ignored.
    program->SetMat4("g", gpu_mat4::Identity()); // the wrong size

    BeginFrame(1, 1);
    DrawQuad("Packing", {0, 0, 1, 1});
    EXPECT_EQ(Read()[0], 11u | 22 << 8 | 33 << 16 | 44 << 24);
    // The values went to the shaders' blocks; the program's own holds nothing.
    EXPECT_TRUE(program->fParams.fEntries.empty());
    EXPECT_EQ(program->fParams.NumRegisters(), 0u);
}

TEST_F(Drawing, TheCameraReachesEveryShaderThatDeclaresItsValues)
{
    for (int frame = 1; frame <= 54; ++frame)
        BeginFrame(5, 3);
    gpu_camera camera;
    camera.SetSize(5, 3);
    // The eye is one unit in front of the plane z = 0 and looks along -z, so half the height seen
    // there is 1 and half the width 5 / 3.
    camera.SetLookAt({10, 0, 1, 1}, {10, 0, 0, 1}, {0, 1, 0});
    context->SetCamera(&camera);
    // Without the camera's matrix this point lies far outside.
    context->GetDraw().fPoints.emplace_back(gpu_vec3{10 + 2.0f / 3, 2.0f / 3, 0});
    EXPECT_EQ(context->GetDraw().DrawPoints(device->GetMaterial("World"), true), 1);

    std::vector<uint32_t> expected(15, kOpaqueBlack);
    // The point is 2 / 3 to the right and up: 0.4 across the picture is x = 3.5 of 5, and the
    // height falls in the middle of the first row, hence pixel 3. Red and green are one over the
    // width and the height.
    expected[3] = gpu_vec4::ToRGBA8({1 / 5.0f, 1 / 3.0f, 6 / 30.0f, 1});
    EXPECT_EQ(Read(), expected);
    // The draw has taken over the camera's values and marked them as used.
    EXPECT_FALSE(camera.fChanged);
}

TEST_F(Drawing, IncompleteOversizedOrUnshadedGeometryDrawsNothing)
{
    BeginFrame(1, 1);
    gpu_material* const material = device->GetMaterial("MyDrawQuad");
    // With an identity matrix the positions below are clip coordinates.
    material->fProgram->SetMat4("videoMatrix", gpu_mat4::Identity());
    // One triangle that reaches past the corners and so covers the whole target.
    std::vector<gpu_draw_vertex> cover = {
        {-1, -1, 0, 0, 0, kOpaqueRed}, {-1, 3, 0, 0, 0, kOpaqueRed}, {3, -1, 0, 0, 0, kOpaqueRed}};
    const auto draw = [&](size_t count) {
        cover.resize(count);
        return context->Draw(gpu_geom_type::Triangles, cover, nullptr);
    };

    EXPECT_EQ(draw(3), 0);
    // Until a material is set there are no shaders to draw with, and Draw answers 0.
    context->SetMaterial(material);
    EXPECT_EQ(draw(7), 2);
    // 3414 whole triangles, but two vertices more than the ring of 10240 can take.
    EXPECT_EQ(draw(10242), 0);
    // Quads have no direct drawing mode here; they have to be turned into indexed triangles first.
    EXPECT_EQ(context->Draw(gpu_geom_type::Quads, cover, nullptr), 0);
    EXPECT_EQ(Read()[0], kOpaqueBlack);
    // Cuts the vector back to the triangle it began with, so this draw succeeds and shows that the
    // refusals left the context usable.
    EXPECT_EQ(draw(3), 1);
    EXPECT_EQ(Read()[0], kOpaqueRed);
}

TEST_F(Drawing, QueriesCountWhatWasDrawn)
{
    BeginFrame(8, 8);
    gpu_query* const occlusion = device->CreateQuery("Occlusion", gpu_query_type::Occlusion);
    gpu_query* const statistics = device->CreateQuery("Statistics", gpu_query_type::PipelineStatistics);
    ASSERT_TRUE(occlusion && statistics);
    uint64_t samples = 0, counters[11] = {};
    EXPECT_FALSE(device->GetQueryData(occlusion, &samples)); // never ended, so it must not be waited for

    occlusion->Bind(true);
    statistics->Bind(true);
    DrawQuad("MyDrawQuad", {1, 1, 4, 6});
    statistics->Bind(false);
    occlusion->Bind(false);
    // Finishing first makes sure that the results below are ready to be read.
    context->Finish();
    EXPECT_TRUE(device->GetQueryData(device->GetSyncQuery(), nullptr));
    ASSERT_TRUE(device->GetQueryData(occlusion, &samples) && device->GetQueryData(statistics, counters));
    // The quad is 3 by 5 pixels.
    EXPECT_EQ(samples, 15u);
    // The second counter holds the primitives that entered the pipeline, two triangles for a quad.
    EXPECT_EQ(counters[1], 2u);
}

TEST_F(Drawing, DevicesTakingTurnsKeepTheirOwnPicturesAndObjects)
{
    auto other = std::make_unique<TestSystem>();
    BeginFrame(2, 1);
    // From here on the calls alternate between the devices, so each has to make its own context
    // current before it works.
    other->BeginFrame(2, 1);
    DrawQuad("MyDrawQuad", {0, 0, 1, 1}, kOpaqueRed);
    other->DrawQuad("MyDrawQuad", {1, 0, 2, 1}, kOpaqueGreen);
    DrawQuad("MyDrawQuad", {1, 0, 2, 1}, kOpaqueBlue);
    EXPECT_THAT(other->Read(), ElementsAre(kOpaqueBlack, kOpaqueGreen));

    // The two contexts give out the same names, so a deletion in the wrong one would take this device's target.
    gpu_ptr<gpu_target_array> survivor = other->device->GetTargetArray("Target2x1");
    // Destroys the device while one of its targets is still referenced; the pointer released
    // afterwards must not reach into the remaining device.
    other.reset();
    EXPECT_THAT(Read(), ElementsAre(kOpaqueRed, kOpaqueBlue));
    survivor = nullptr;
    DrawQuad("MyDrawQuad", {0, 0, 1, 1}, kOpaqueWhite);
    EXPECT_THAT(Read(), ElementsAre(kOpaqueWhite, kOpaqueBlue));
}

TEST(Presenting, ShowsTheBackbufferUprightBeforeAndAfterAResize)
{
    for (const bool bgra : {false, true}) {
        nuvexatest::TestWindow window(48, 24);
        TestSystem gpu({.fBackbufferBGRA = bgra}, TestContainer(), window.GetId());
        ASSERT_TRUE(gpu.started);
        EXPECT_EQ(gpu.device->GetDeviceDX()->GetCreationFlags(), bgra ? uint32_t{d3d11::kCreateDeviceBGRASupport} : 0u);
        const auto formatOf = [&](bool isBGRA) {
            return gpu.device->GetTextureFormat(isBGRA ? gFmtBGRA8u : gFmtRGBA8u);
        };
        // The quad ends at (8, 4), so (7, 3) is its last pixel, and a picture upside down would
        // have it at the bottom of the window.
        const auto present = [&] {
            gpu.context->BeginFrame();
            gpu.context->SetBackbuffer(gpu.device->GetBackbuffer("Back"));
            gpu.device->GetBackbuffer("Back")->fClearColor = {0, 0, 1, 1};
            gpu.context->Clear(kClearColor);
            gpu.DrawQuad("MyDrawQuad", {0, 0, 8, 4}, kOpaqueRed);
            gpu.system->Present();
            return window.Read();
        };

        // The format has to match the option the device was made with. The refusal must also leave
        // the name free for the next line.
        EXPECT_EQ(gpu.device->CreateBackbuffer("Back", 32, 16, formatOf(!bgra)), nullptr);
        gpu_ptr<gpu_backbuffer> held = gpu.device->CreateBackbuffer("Back", 32, 16, formatOf(bgra));
        EXPECT_EQ(present().At(7, 3), nuvexatest::kRed);
        // The backbuffer is 32 by 16, so this pixel of the window lies outside it and is not
        // painted.
        EXPECT_EQ(present().At(40, 20), nuvexatest::TestWindow::kBackground);

        gpu.system->SetSize(48, 24);
        // Fails because the pointer above still refers to the backbuffer, which must be free of
        // other users to be replaced.
        EXPECT_FALSE(gpu.device->ResizeBackbuffer());
        held = nullptr;
        // Far too wide for a texture. After this failure a resize to a sensible size still has to
        // work.
        gpu.system->SetSize(1 << 20, 24);
        EXPECT_FALSE(gpu.device->ResizeBackbuffer());
        gpu.system->SetSize(48, 24);
        EXPECT_TRUE(gpu.device->ResizeBackbuffer());
        EXPECT_EQ(present().At(7, 3), nuvexatest::kRed);
        // The same pixel now lies inside the larger backbuffer and shows its clear colour.
        EXPECT_EQ(present().At(40, 20), nuvexatest::kBlue);
    }
}

} // namespace

} // namespace NuvexaIF
