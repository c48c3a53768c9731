/*
 * Checks the parts of the library whose results can be worked out by hand: text tags, log output,
 * matrix and colour arithmetic, camera projections, format sizes and the batching of geometry. The
 * tests build the objects they need and compare public fields or captured text with fixed values.
 * The Batches tests use a bare gpu_context, whose draw object collects vertices and indices that
 * are read straight from its arrays instead of being drawn.
 */
#include "tests/GPUDevice/TestSystem.h"

#include <numbers>
#include <thread>

namespace NuvexaIF {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

void ExpectNear(const gpu_vec4& actual, const gpu_vec4& expected, float tolerance = 1e-4f)
{
    // The inner parentheses are needed because the preprocessor would split the braced list at its
    // commas.
    EXPECT_THAT((std::array{actual.x, actual.y, actual.z, actual.w}),
                testing::Pointwise(testing::FloatNear(tolerance), {expected.x, expected.y, expected.z, expected.w}));
}

TEST(Tags, EqualTextsShareOneAddressOnEveryThread)
{
    // Comparing two char pointers compares addresses, so a string with a buffer of its own must
    // lead to the stored copy.
    EXPECT_EQ(gpu_tag(std::string("FmtBGRA8u")).Text(), gFmtBGRA8u.Text());
    EXPECT_EQ(gpu_tag(static_cast<const char*>(nullptr)), gpu_tag());
    // A pointer into the middle of a stored text must come back as it is, not as a new copy.
    EXPECT_EQ(gpu_tag(gFmtR8u.Text() + 3).Text(), gFmtR8u.Text() + 3);

    std::array<std::vector<gpu_tag>, 4> tags;
    {
        // The jthreads join at the end of this scope, so the vectors are complete before they are
        // compared. Each thread fills its own vector, leaving the tag store as the shared part.
        std::vector<std::jthread> threads;
        for (auto& own : tags) {
            threads.emplace_back([&own] {
                for (int i = 0; i < 500; ++i)
                    own.emplace_back("name" + std::to_string(i));
            });
        }
    }
    EXPECT_THAT(tags, testing::Each(tags[0]));
    EXPECT_STREQ(tags[0][499].Text(), "name499");
}

TEST(Tags, HashIsFNV1aWithSignExtensionAndDecidesIdentity)
{
    EXPECT_EQ(gpu_tags::Hash("foobar", gpu_tags::kHashSeed), 0xBF9CF968u);
    // From a seed of 0, one byte gives just that byte times the prime. 0xE9 has to be widened as a
    // signed char, to 0xFFFFFFE9.
    EXPECT_EQ(gpu_tags::Hash("\xE9", 0), 0xFFFFFFE9u * 16777619u);
    gpu_tags store;
    const gpu_tag first = store.Intern("costarring");
    EXPECT_EQ(store.Intern("liquid"), first); // a known collision
}

TEST(Tags, FullStoreAnswersEmptyAndKeepsWhatItHas)
{
    gpu_tags store;
    // Leaves room for "ab" and its terminator, three bytes, but not for the four of "abc".
    const std::string large(gpu_tags::kStoreSize - 6, 'x');
    const gpu_tag first = store.Intern(large.c_str());
    EXPECT_THAT(CaptureLog([&] { EXPECT_TRUE(store.Intern("abc").IsEmpty()); }), HasSubstr("exceeded 256 K"));
    // Succeeds only if the refused text above used up no space.
    EXPECT_STREQ(store.Intern("ab").Text(), "ab");
    EXPECT_EQ(store.Intern(large.c_str()), first);
}

TEST(Log, ErrorsNameTheirSourceAndSurviveSilencedInformation)
{
    const std::string log = CaptureLog(
        [] {
            GPU_PRINT("quiet\n");
            gpu_log("file.cpp", 12, "gpu", "method", kLogError, "loud %d\n", 7);
        },
        kLogError);
    EXPECT_THAT(log, testing::EndsWith("loud 7\nfile.cpp(12): <- this is source of the above log message.\r\n"));
    EXPECT_THAT(log, testing::Not(HasSubstr("quiet")));
}

TEST(Log, StatisticsAndNamesHaveDumpsOfTheirOwn)
{
    const gpu_stats stats = {.fFrame = 12, .fDraws = 5, .fVertices = 30, .fPrimitives = 10, .fFinishes = 1};
    EXPECT_EQ(CaptureLog([&] {
                  stats.Print();
                  stats.PrintFrame();
                  PrintName("Target");
              }),
              "[GPUDevice 6]  P/V/D 10/30/5\r\n[GPUDevice 6]  F/C/D 1/0/0\r\n[GPUDevice 6] F/D 12/5\r\n"
              "[GPUDevice 6]  fName = Target\r\n");
}

TEST(Math, RowVectorsPassThroughTheLeftFactorFirst)
{
    const gpu_mat4 turn = gpu_mat4::Rotation(std::numbers::pi_v<float> / 2, {0, 0, 2});
    const gpu_mat4 move = gpu_mat4::Translation({1, 2, 3, 0});
    // The turn takes (x, y) to (y, -x), so (1, 0, 0) becomes (0, -1, 0) and the move makes it (1,
    // 1, 3). In the other order (2, 2, 3) turns into (2, -2, 3). The axis of length 2 must not
    // scale anything.
    ExpectNear(gpu_vec4::Transform({1, 0, 0, 1}, gpu_mat4::Multiply(turn, move)), {1, 1, 3, 1});
    ExpectNear(gpu_vec4::Transform({1, 0, 0, 1}, gpu_mat4::Multiply(move, turn)), {2, -2, 3, 1});
    // The view looks along -z, so z = -1 lies on the far plane at distance 1 and gets depth 1.
    ExpectNear(gpu_vec4::Transform({100, 50, -1, 1}, gpu_mat4::Ortho(0, 100, 0, 50, 0, 1)), {1, 1, 1, 1});
    // Red is the lowest byte. 0.5 * 255 = 127.5 rounds up to 0x80, while -2 and 3 are clamped to 0
    // and 0xFF.
    EXPECT_EQ(gpu_vec4::ToRGBA8({1, 0.5f, -2, 3}), 0xFF0080FFu);
    EXPECT_EQ(gpu_vec4::ToRGBA8(gpu_vec4::FromRGBA8(0x01FE7F80)), 0x01FE7F80u);
}

TEST(Camera, EveryProjectionSpansItsPlanesAndInverts)
{
    for (const bool ortho : {true, false}) {
        for (const bool zeroToOne : {true, false}) {
            gpu_camera camera;
            camera.fOrtho = ortho;
            camera.fZeroToOneDepth = zeroToOne;
            camera.SetSize(200, 100);
            camera.SetNearFar(1, 9);
            camera.SetLookAt({5, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0}); // right is now -z

            const gpu_mat4 roundTrip = gpu_mat4::Multiply(camera.fWorldToClip, camera.fClipToWorld);
            for (size_t row = 0; row < 4; ++row)
                ExpectNear(roundTrip[row], gpu_mat4::Identity()[row]);
            // Half the height at the far plane. It is 1 at the near plane, and perspective scales
            // it by 9 / 1. The depth convention must not move the corners.
            const float spread = ortho ? 1 : 9;
            ExpectNear(camera.GetFrustumCorners()[0], {4, 0, 2, 1});
            ExpectNear(camera.GetFrustumCorners()[6], {-4, 1 + spread, -2 * spread, 1});
        }
    }
}

TEST(Camera, RectanglesTruncateAndAnEmptySizeKeepsTheMatrices)
{
    gpu_camera camera;
    camera.SetSize(100, 50);
    // The far edges are 110.5 and 70.7, so rounding instead of truncating would give 71 at the
    // bottom.
    camera.SetOrigin(10.5f, 20.7f);
    for (const gpu_rect& rect : {camera.fViewRect, camera.fViewport, camera.fScissor})
        EXPECT_EQ(rect, (gpu_rect{10, 20, 110, 70}));

    const gpu_mat4 before = camera.fViewToClip;
    // Cleared by hand, so that a rebuild by the next call would show.
    camera.fChanged = false;
    camera.SetSize(0, 50);
    EXPECT_EQ(camera.fViewToClip, before);
    EXPECT_FALSE(camera.fChanged);
}

TEST(Formats, SizesFollowBlocksAndMipChains)
{
    // Halving rounds up: 3, 2, 1 makes three levels, and 640 goes through 5, 3, 2, 1 to reach
    // eleven. The longer side decides.
    EXPECT_THAT((std::array{GetNumMips(0), GetNumMips(1), GetNumMips(3), GetNumMips(256), GetNumMips(640, 480)}),
                ElementsAre(0, 1, 3, 9, 11));
    const auto format = gpu_new<gpu_texture_format>();
    format->Init(4, 0, 32, 1);
    EXPECT_EQ(format->GetSize(4, 4, true), 84u);
    // Four bits per texel in blocks of 4 by 4 are 8 bytes a block. 10 by 6 texels need 3 by 2
    // blocks, hence 48 bytes, and 24 for a row.
    format->Init(3, 0, 4, 4);
    format->fBlockWidth = 4;
    EXPECT_EQ(format->GetLevelSize(10, 6, 0), 48u);
    EXPECT_EQ(format->GetRowSize(10, 0), 24u);
}

TEST(Batches, PrimitivesBecomeIndicesAndSegments)
{
    const auto context = gpu_new<gpu_context>();
    gpu_draw& draw = context->GetDraw();
    std::vector<gpu_draw_vertex> vertices;
    for (float x = 0; x < 7; ++x)
        vertices.emplace_back(gpu_vec3{x, 0, 0});

    draw.AddQuads(vertices.data(), 7);
    draw.AddPolygon(vertices.data(), 2);
    draw.AddPolygon(vertices.data(), 5);
    draw.AddTriangles(vertices.data(), 5);
    EXPECT_EQ(draw.fTriangles.size(), 14u);
    // Polygons become fans around their first vertex. Places 4 and 5 hold vertices without a
    // triangle, which later indices must still count.
    EXPECT_THAT(draw.fIndices, ElementsAre(0, 1, 2, 0, 2, 3, 6, 7, 8, 6, 8, 9, 6, 9, 10, 11, 12, 13));

    draw.AddLineLoop(vertices.data(), 3);
    draw.AddLineLoop(vertices.data(), 2);
    draw.AddLineStrip(vertices.data(), 1);
    std::vector<float> ends;
    for (const gpu_draw_vertex& vertex : draw.fLines)
        ends.push_back(vertex.fPosition.x);
    // A loop of two points gets no closing segment, as that would draw the same line twice, and a
    // single point gives nothing.
    EXPECT_THAT(ends, ElementsAre(0, 1, 1, 2, 2, 0, 0, 1));
}

TEST(Batches, TextAdvancesSixteenPixelsThroughTheGlyphGrid)
{
    const auto context = gpu_new<gpu_context>();
    gpu_camera camera; // 128 pixels over two units
    context->SetCamera(&camera);
    context->GetDraw().AddText("A\xC8\nB", {-1, 1, 0, 1}, 1, kOpaqueWhite);

    const auto& text = context->GetDraw().fText;
    ASSERT_EQ(text.size(), 18u);
    // Sixteen of 128 pixels over two units are 0.25. Vertex 6 is the top left of the second glyph,
    // whose code 0xC8 means column 8, row 12, and must not be read as a negative char. Vertex 14
    // is the bottom right of "B", 0x42, one line further down.
    EXPECT_EQ(text[6].fPosition, (gpu_vec3{-0.75f, 0.75f, 0}));
    EXPECT_EQ(text[6].fUV, (gpu_vec2{8 / 16.0f, 12 / 16.0f}));
    EXPECT_EQ(text[14].fPosition, (gpu_vec3{-0.75f, 0.25f, 0}));
    EXPECT_EQ(text[14].fUV, (gpu_vec2{3 / 16.0f, 5 / 16.0f}));
}

} // namespace

} // namespace NuvexaIF
