// The Direct3D layer's formats, read back through OpenGL and compared with what Direct3D stores and reads.

#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/ShaderBytecode.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

namespace NuvexaIF {
namespace {

using namespace d3d11;

// The four values differ, so a swapped channel shows. Each is a whole step of both unorm widths:
// 0.2 is 51 of 255 and 13107 of 65535, so those formats leave the driver nothing to round.
constexpr std::array<float, 4> kColor = {0.2f, 0.4f, 0.6f, 0.8f};

// How one stored component is encoded. kSRGB8 has the width of kUnorm8 but is kept apart because
// its colour goes through a curve and its comparisons need more tolerance.
enum class Kind { kUnorm8, kUnorm16, kHalf, kFloat, kSRGB8 };

struct FormatCase {
    DXGI_FORMAT format;
    Kind kind;
    // The length also gives the number of components. For B8G8R8A8 the order {2, 1, 0, 3} makes
    // the stored bytes 153, 102, 51, 204.
    std::vector<int> order; // the component of kColor that each stored component holds
    // Compared with the device's own answer about render target support. Where it is false, the
    // test of clears uploads the texels instead of clearing them.
    bool renders = true;
};

// Direct3D's layout: components in the order of the name, red first, each little-endian.
const FormatCase kFormats[] = {
    {DXGI_FORMAT_R8_UNORM, Kind::kUnorm8, {0}},
    {DXGI_FORMAT_R16_UNORM, Kind::kUnorm16, {0}},
    {DXGI_FORMAT_R16_FLOAT, Kind::kHalf, {0}},
    {DXGI_FORMAT_R32_FLOAT, Kind::kFloat, {0}},
    {DXGI_FORMAT_R8G8_UNORM, Kind::kUnorm8, {0, 1}},
    {DXGI_FORMAT_R16G16_UNORM, Kind::kUnorm16, {0, 1}},
    {DXGI_FORMAT_R16G16_FLOAT, Kind::kHalf, {0, 1}},
    {DXGI_FORMAT_R32G32_FLOAT, Kind::kFloat, {0, 1}},
    {DXGI_FORMAT_R32G32B32_FLOAT, Kind::kFloat, {0, 1, 2}, false},
    {DXGI_FORMAT_B8G8R8A8_UNORM, Kind::kUnorm8, {2, 1, 0, 3}},
    {DXGI_FORMAT_R8G8B8A8_UNORM, Kind::kUnorm8, {0, 1, 2, 3}},
    {DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, Kind::kSRGB8, {0, 1, 2, 3}},
    {DXGI_FORMAT_R16G16B16A16_UNORM, Kind::kUnorm16, {0, 1, 2, 3}},
    {DXGI_FORMAT_R16G16B16A16_FLOAT, Kind::kHalf, {0, 1, 2, 3}},
    {DXGI_FORMAT_R32G32B32A32_FLOAT, Kind::kFloat, {0, 1, 2, 3}},
};

// Bytes of one component, not of a texel. Both 16-bit kinds take the last branch.
uint32_t BytesOf(Kind inKind)
{
    return inKind == Kind::kUnorm8 || inKind == Kind::kSRGB8 ? 1 : inKind == Kind::kFloat ? 4 : 2;
}

// What Direct3D stores for one component: round to nearest, and sRGB encoded with its curve.
std::vector<uint8_t> Encode(float inValue, Kind inKind, bool inIsAlpha)
{
    std::vector<uint8_t> bytes(BytesOf(inKind));
    // Copies the value in the machine's byte order, which has to be little-endian to match the
    // layout above. The type handed in must be exactly BytesOf(inKind) wide, or the copy overruns
    // the vector or leaves part of it zero.
    const auto store = [&](auto inStored) { std::memcpy(bytes.data(), &inStored, sizeof inStored); };
    switch (inKind) {
    case Kind::kSRGB8:
        // Alpha stays linear in an sRGB format, so it skips the curve and goes straight to the
        // 8-bit rounding below. Red 0.2 becomes about 0.4845 and is stored as 124, while alpha 0.8
        // is stored as 204.
        if (!inIsAlpha)
            inValue = inValue <= 0.0031308f ? inValue * 12.92f : 1.055f * std::pow(inValue, 1 / 2.4f) - 0.055f;
        [[fallthrough]];
    case Kind::kUnorm8:
        store(static_cast<uint8_t>(std::lround(inValue * 255)));
        break;
    case Kind::kUnorm16:
        store(static_cast<uint16_t>(std::lround(inValue * 65535)));
        break;
    case Kind::kHalf:
        // The compiler's conversion rounds to the nearest half. A driver may pick the neighbour,
        // which TexelsNear allows for.
        store(static_cast<_Float16>(inValue));
        break;
    case Kind::kFloat:
        store(inValue);
        break;
    }
    return bytes;
}

// Builds the bytes of one texel holding kColor. They serve as the expected result of a clear, as
// upload data and as vertex data, so a change here moves several tests at once.
std::vector<uint8_t> TexelOf(const FormatCase& inCase)
{
    std::vector<uint8_t> texel;
    for (size_t i = 0; i < inCase.order.size(); ++i) {
        const int component = inCase.order[i];
        // Alpha is recognised by the component's meaning, not by its place in the texel, so a
        // reordered format still encodes the right one linearly.
        const auto bytes = Encode(kColor[component], inCase.kind, component == 3);
        texel.insert(texel.end(), bytes.begin(), bytes.end());
    }
    return texel;
}

// Each component equal, or one step off where the rounding is the driver's: the sRGB curve, and halves, which
// Direct3D lets a driver round either way.
MATCHER_P2(TexelsNear, expected, kind, "")
{
    const uint32_t size = BytesOf(kind);
    // Components are compared as integers, so one step means the next bit pattern. For halves of
    // the same sign that is the next representable value. Unorm and 32-bit float components must
    // match exactly.
    const uint32_t slack = kind == Kind::kSRGB8 || kind == Kind::kHalf ? 1 : 0;
    // Checked first because the loop reads both vectors at offsets taken from the actual one. The
    // size must also be a whole number of components, as the loop copies a full component at a
    // time.
    if (arg.size() != expected.size())
        return false;
    for (size_t i = 0; i < arg.size(); i += size) {
        // Cleared beforehand because one- and two-byte components fill just the low bytes.
        uint32_t actualValue = 0, expectedValue = 0;
        std::memcpy(&actualValue, arg.data() + i, size);
        std::memcpy(&expectedValue, expected.data() + i, size);
        // Widened to signed 64 bits before subtracting. In 32 unsigned bits, 51 - 52 would wrap to
        // 4294967295 and a difference of one step would fail.
        if (std::abs(int64_t{actualValue} - int64_t{expectedValue}) > slack)
            return false;
    }
    return true;
}

// Gives the tests a device, its immediate context and helpers to make textures, draw one point and
// read texels back. Bindings on the context outlast a draw, so a test that changes depth, stencil
// or blend state sets it back before drawing anything that relies on the defaults.
class FormatTable : public testing::Test {
protected:
    // With one-byte texels a row is 3 bytes, not a multiple of OpenGL's default row alignment of
    // 4, so wrong transfer settings show up. The update test also needs three columns, as it
    // writes the second and third and expects the first to stay zero.
    static constexpr uint32_t kWidth = 3, kHeight = 2;

    void SetUp() override
    {
        const FeatureLevel level = FeatureLevel::k11_0;
        auto created = D3D11CreateDevice(DriverType::kHardware, 0, {&level, 1});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use both
        // pointers without checking them.
        ASSERT_TRUE(created);
        mDevice = created->device;
        mContext = created->immediateContext;
    }

    // Hands back the result unchecked, as one test expects creation to fail. Callers that need the
    // texture check it themselves.
    ComPtr<ID3D11Resource> MakeTexture(DXGI_FORMAT inFormat, uint32_t inBindFlags, Usage inUsage = Usage::kDefault,
                                       uint32_t inWidth = kWidth, uint32_t inHeight = kHeight)
    {
        return mDevice->CreateTexture(
            {.width = inWidth, .height = inHeight, .format = inFormat, .usage = inUsage, .bindFlags = inBindFlags});
    }

    // Every texel of level 0, tight, top row first.
    std::vector<uint8_t> ReadBack(const ComPtr<ID3D11Resource>& inTexture, DXGI_FORMAT inFormat, uint32_t inTexelBytes,
                                  uint32_t inWidth = kWidth, uint32_t inHeight = kHeight)
    {
        // A texture in default usage cannot be mapped for reading, so the texels go through a
        // staging copy of the same format and size. Staging textures take no bind flags.
        const auto staging = MakeTexture(inFormat, 0, Usage::kStaging, inWidth, inHeight);
        EXPECT_TRUE(staging);
        if (!staging)
            return {};
        mContext->CopySubresourceRegion(*staging, *inTexture, {.right = inWidth, .bottom = inHeight});
        const auto mapped = mContext->Map(*staging, 0, MapType::kRead);
        EXPECT_TRUE(mapped);
        std::vector<uint8_t> texels;
        // Rows are copied one at a time because the mapped pitch may be wider than the texels.
        // Three 4-byte texels take 12 bytes from each row whatever the pitch is. If mapping failed
        // the loop does not run and the result is empty, so callers check its size before
        // indexing.
        for (uint32_t y = 0; mapped && y < inHeight; ++y) {
            const auto* const row = reinterpret_cast<const uint8_t*>(mapped->data + y * mapped->rowPitch);
            texels.insert(texels.end(), row, row + inWidth * inTexelBytes);
        }
        mContext->Unmap(*staging, 0);
        return texels;
    }

    // The bytecode is kept beside the shader because DrawPoint needs the vertex shader's bytecode
    // again to create an input layout.
    struct Stage {
        std::vector<std::byte> bytecode;
        ComPtr<ID3D11Shader> shader;
    };

    // A vertex shader has its outputs declared, as separate stages must.
    Stage MakeShader(ShaderStage inStage, const std::string& inSource, uint32_t inInputs = 0)
    {
        const std::string outputs =
            inStage == ShaderStage::kVertex ? "out gl_PerVertex { vec4 gl_Position; float gl_PointSize; };\n" : "";
        // GLSL wants the version line ahead of any declaration, so the sources passed in must not
        // carry one, and a vertex source must not redeclare gl_PerVertex. inInputs is a bit mask
        // of the input locations a vertex shader reads, and 0 means none.
        Stage made{EncodeShaderBytecode({inStage, inInputs, "#version 450\n" + outputs + inSource}), nullptr};
        made.shader = mDevice->CreateShader(inStage, made.bytecode);
        // Reports the source but does not stop the test, so the stage returned may hold a null
        // shader.
        EXPECT_TRUE(made.shader) << inSource;
        return made;
    }

    // Draws one point into a 1 x 1 float target and answers its colour. The vertex holds at most one element, the
    // colour.
    std::array<float, 4> DrawPoint(const Stage& inVertexShader, const Stage& inPixelShader,
                                   std::span<const InputElementDesc> inElements, std::span<const uint8_t> inVertex,
                                   const ComPtr<ID3D11DepthStencilView>& inDepth = nullptr)
    {
        // A float target keeps the shader's output unquantized and can hold the negative clear
        // colour used below.
        const auto target = MakeTexture(DXGI_FORMAT_R32G32B32A32_FLOAT, kBindRenderTarget, Usage::kDefault, 1, 1);
        const ComPtr<ID3D11RenderTargetView> view = mDevice->CreateRenderTargetView(target);
        const auto layout = mDevice->CreateInputLayout(inElements, inVertexShader.bytecode);
        // Sixteen bytes fit the largest element of the table, four 32-bit floats. The buffer is
        // made and bound even for shaders without inputs, which keeps a single path for both uses.
        const auto buffer = mDevice->CreateBuffer({.byteWidth = 16, .bindFlags = kBindVertexBuffer});
        EXPECT_TRUE(view && layout && buffer);
        if (!view || !layout || !buffer)
            return {-1, -1, -1, -1};
        // Bytes after a shorter element stay zero. inVertex must not exceed 16 bytes, as the copy
        // does not check.
        std::array<uint8_t, 16> vertex = {};
        std::ranges::copy(inVertex, vertex.begin());
        mContext->UpdateSubresource(*buffer, 0, {.right = 16}, vertex.data(), 0, 0);

        // The shaders drawn here give no negative colour, so -1 in the result means that the point
        // was not written. The early return for failed objects gives the same value.
        mContext->ClearRenderTargetView(*view, {-1, -1, -1, -1});
        mContext->OMSetRenderTargets({&view, 1}, inDepth);
        mContext->RSSetViewport({0, 0, 1, 1});
        mContext->IASetInputLayout(layout);
        mContext->IASetVertexBuffer(buffer, 16);
        // A point at the centre of a 1 x 1 viewport covers its one pixel, so no geometry is
        // needed.
        mContext->IASetPrimitiveTopology(Topology::kPointList);
        mContext->SetShader(ShaderStage::kVertex, inVertexShader.shader);
        mContext->SetShader(ShaderStage::kPixel, inPixelShader.shader);
        mContext->Draw(1, 0);
        // Unbinds the colour target before it is copied from, and the depth view too, so that the
        // caller can sample or clear that texture afterwards.
        mContext->OMSetRenderTargets({}, nullptr);

        std::array<float, 4> color;
        const auto bytes = ReadBack(target, DXGI_FORMAT_R32G32B32A32_FLOAT, 16, 1, 1);
        std::memcpy(color.data(), bytes.data(), std::min(bytes.size(), sizeof color));
        return color;
    }

    ComPtr<ID3D11Device> mDevice;
    ComPtr<ID3D11DeviceContext> mContext;
};

// What Direct3D reads for a format of the table: the components that it has, then 0, 0 and 1.
std::array<float, 4> Sampled(const FormatCase& inCase)
{
    // Starting from 0, 0, 0, 1 gives the missing components their defaults: R8G8 reads as 0.2,
    // 0.4, 0, 1. The order of storage does not matter here, so B8G8R8A8 reads as kColor itself.
    std::array<float, 4> value = {0, 0, 0, 1};
    for (const int component : inCase.order)
        value[component] = kColor[component];
    return value;
}

// Every channel within the tolerance. Eight sRGB bits step by up to 0.006 near 1.
MATCHER_P2(ColorNear, expected, tolerance, "")
{
    for (size_t i = 0; i < 4; ++i) {
        if (std::abs(arg[i] - expected[i]) > tolerance)
            return false;
    }
    return true;
}

// For each format, fills a texture with kColor, checks the stored bytes and then samples it.
// Checking the bytes first tells a wrong store from a wrong read.
TEST_F(FormatTable, ClearsStoreEachFormatsOwnBytesAndShadersReadThemAsDirect3DDoes)
{
    const Stage vertexShader = MakeShader(ShaderStage::kVertex, "void main() { gl_Position = vec4(0, 0, 0.5, 1); }\n");
    const Stage pixelShader = MakeShader(ShaderStage::kPixel, "layout(binding = 0) uniform sampler2D picture;\n"
                                                              "layout(location = 0) out vec4 color;\n"
                                                              "void main() { color = texture(picture, vec2(0.5)); }\n");
    // Point filtering returns a single texel unblended, so the comparison does not depend on a
    // format being filterable.
    const auto pointSampler = mDevice->CreateSamplerState({.filter = Filter::kMinMagMipPoint});
    for (const FormatCase& test : kFormats) {
        SCOPED_TRACE(testing::Message() << "DXGI format " << test.format);
        const uint32_t support = mDevice->CheckFormatSupport(test.format);
        // Checked in both directions: a format that wrongly claims support fails just as one that
        // lacks it.
        EXPECT_EQ((support & kSupportRenderTarget) != 0, test.renders);
        const auto texture =
            MakeTexture(test.format, kBindShaderResource | (test.renders ? uint32_t{kBindRenderTarget} : 0u));
        ASSERT_TRUE(texture);
        const std::vector<uint8_t> texel = TexelOf(test);
        if (test.renders) {
            const auto view = mDevice->CreateRenderTargetView(texture);
            ASSERT_TRUE(view);
            // The clear takes floats, so the conversion to the format is under test here. The
            // upload in the other branch sends bytes that are already encoded.
            mContext->ClearRenderTargetView(*view, kColor);
        } else {
            std::vector<uint8_t> texels;
            for (uint32_t i = 0; i < kWidth * kHeight; ++i)
                texels.insert(texels.end(), texel.begin(), texel.end());
            // The source is tight. For R32G32B32 a texel is 12 bytes, so the pitch is 36 and the
            // data 72 bytes.
            mContext->UpdateSubresource(*texture, 0, {.right = kWidth, .bottom = kHeight}, texels.data(),
                                        kWidth * uint32_t(texel.size()), 0);
        }
        const std::vector<uint8_t> stored = ReadBack(texture, test.format, uint32_t(texel.size()));
        // Stops here on a short read, because the slices below index by texel size.
        ASSERT_EQ(stored.size(), texel.size() * kWidth * kHeight);
        for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
            const std::vector<uint8_t> one(stored.begin() + i * texel.size(), stored.begin() + (i + 1) * texel.size());
            ASSERT_THAT(one, TexelsNear(texel, test.kind)) << "texel " << i;
        }

        const ComPtr<ID3D11ShaderResourceView> view = mDevice->CreateShaderResourceView(texture, test.format);
        ASSERT_TRUE(view);
        mContext->SetShaderResources(ShaderStage::kPixel, {&view, 1});
        mContext->SetSamplers(ShaderStage::kPixel, {&pointSampler, 1});
        // The centre of a 3 x 2 texture lies on the border between its two rows. Either row will
        // do, as the texels were just found to be alike.
        EXPECT_THAT(DrawPoint(vertexShader, pixelShader, {}, {}),
                    ColorNear(Sampled(test), test.kind == Kind::kSRGB8 ? 0.006f : 0.001f));
    }
}

TEST_F(FormatTable, VertexElementsReachTheShaderAsDirect3DReadsThem)
{
    // The location written in the shader has to agree with the one SemanticLocation gives for
    // COLOR, since the input mask is built from the latter.
    const Stage vertexShader = MakeShader(ShaderStage::kVertex,
                                          "layout(location = 3) in vec4 vertexColor;\n"
                                          "layout(location = 0) out vec4 color;\n"
                                          "void main() { gl_Position = vec4(0, 0, 0.5, 1); color = vertexColor; }\n",
                                          1u << *SemanticLocation("COLOR", 0));
    const Stage pixelShader = MakeShader(ShaderStage::kPixel, "layout(location = 0) in vec4 vertexColor;\n"
                                                              "layout(location = 0) out vec4 color;\n"
                                                              "void main() { color = vertexColor; }\n");
    for (const FormatCase& test : kFormats) {
        if (test.kind == Kind::kSRGB8)
            continue; // no vertex has it
        SCOPED_TRACE(testing::Message() << "DXGI format " << test.format);
        const InputElementDesc element = {.semanticName = "COLOR", .format = test.format};
        // The encoded texel is the vertex. Components that the format lacks must be filled in by
        // the input stage, so a three-component element arrives with alpha 1.
        EXPECT_THAT(DrawPoint(vertexShader, pixelShader, {&element, 1}, TexelOf(test)),
                    ColorNear(Sampled(test), test.kind == Kind::kSRGB8 ? 0.006f : 0.001f));
    }
}

TEST_F(FormatTable, DepthAndStencilAreStoredInDirect3DsLayout)
{
    // Depth sits in the low bits of a texel. A stencilShift of 0 marks a format without stencil
    // and skips that check.
    struct Case {
        DXGI_FORMAT format;
        uint32_t texelBytes;
        uint32_t depthBits;
        uint32_t stencilShift;
    };
    for (const Case test : {Case{DXGI_FORMAT_D16_UNORM, 2, 16, 0}, Case{DXGI_FORMAT_D24_UNORM_S8_UINT, 4, 24, 24}}) {
        SCOPED_TRACE(testing::Message() << "DXGI format " << test.format);
        const auto texture = MakeTexture(test.format, kBindDepthStencil);
        ASSERT_TRUE(texture);
        const auto view = mDevice->CreateDepthStencilView(texture, test.format);
        ASSERT_TRUE(view);
        mContext->ClearDepthStencilView(*view, 0.5f, uint8_t{0x5A});
        const std::vector<uint8_t> stored = ReadBack(texture, test.format, test.texelBytes);
        ASSERT_EQ(stored.size(), test.texelBytes * kWidth * kHeight);
        for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
            // Cleared because a 16-bit texel fills just the low half.
            uint32_t word = 0;
            std::memcpy(&word, stored.data() + i * test.texelBytes, test.texelBytes);
            const int64_t depth = word & ((1u << test.depthBits) - 1);
            // The exact unorm of 0.5 lies between two steps: 8388607.5 for 24 bits, 32767.5 for
            // 16. The expected 8388608 or 32768 with a tolerance of 1 accepts either rounding.
            EXPECT_NEAR(double(depth), std::ldexp(0.5, int(test.depthBits)), 1.0) << "texel " << i;
            if (test.stencilShift) {
                EXPECT_EQ(word >> test.stencilShift, 0x5Au) << "texel " << i;
            }
        }
    }
}

// Depth drawn through the depth view and read through the shader view, of a 1 x 1 texture stored without a type.
TEST_F(FormatTable, DepthStoredWithoutATypeIsSampledAsItWasDrawn)
{
    const Stage pixelShader = MakeShader(ShaderStage::kPixel, "layout(location = 0) out vec4 color;\n"
                                                              "void main() { color = vec4(1); }\n");
    const Stage samplingShader =
        MakeShader(ShaderStage::kPixel, "layout(binding = 0) uniform sampler2D depth;\n"
                                        "layout(location = 0) out vec4 color;\n"
                                        "void main() { color = texture(depth, vec2(0.5)); }\n");
    const Stage center = MakeShader(ShaderStage::kVertex, "void main() { gl_Position = vec4(0, 0, 0.5, 1); }\n");
    const auto pointSampler = mDevice->CreateSamplerState({.filter = Filter::kMinMagMipPoint});
    // Each row names the typeless format of the texture, the format of its depth view and the
    // format through which a shader reads the same bits.
    const struct {
        DXGI_FORMAT typeless, depth, sampled;
        uint32_t depthBits;
    } cases[] = {
        {DXGI_FORMAT_R16_TYPELESS, DXGI_FORMAT_D16_UNORM, DXGI_FORMAT_R16_UNORM, 16},
        {DXGI_FORMAT_R24G8_TYPELESS, DXGI_FORMAT_D24_UNORM_S8_UINT, DXGI_FORMAT_R24_UNORM_X8_TYPELESS, 24},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "DXGI format " << test.typeless);
        EXPECT_EQ(mDevice->CheckFormatSupport(test.typeless) & (kSupportTexture2D | kSupportTextureCube),
                  kSupportTexture2D | kSupportTextureCube);
        // A depth format with a type cannot be sampled.
        EXPECT_FALSE(MakeTexture(test.depth, kBindDepthStencil | kBindShaderResource, Usage::kDefault, 1, 1));
        const auto texture = MakeTexture(test.typeless, kBindDepthStencil | kBindShaderResource, Usage::kDefault, 1, 1);
        ASSERT_TRUE(texture);
        // A shader view needs a readable typed format, so neither the depth format nor the
        // typeless one will do. In the same way a depth view refuses the format meant for
        // sampling.
        EXPECT_FALSE(mDevice->CreateShaderResourceView(texture, test.depth));
        EXPECT_FALSE(mDevice->CreateShaderResourceView(texture, test.typeless));
        EXPECT_FALSE(mDevice->CreateDepthStencilView(texture, test.sampled));
        const auto depthView = mDevice->CreateDepthStencilView(texture, test.depth);
        const ComPtr<ID3D11ShaderResourceView> shaderView = mDevice->CreateShaderResourceView(texture, test.sampled);
        ASSERT_TRUE(depthView && shaderView);

        for (const float depth : {0.0f, 0.25f, 0.6f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "depth " << depth);
            // Cleared to a depth that is not among those drawn, so a draw that writes nothing is
            // noticed. The stencil value set here is looked for after the loop.
            mContext->ClearDepthStencilView(*depthView, 0.5f, uint8_t{0x5A});
            // std::to_string writes six decimals, as in 0.250000, so the text is a GLSL float
            // literal even for 0 and 1.
            const Stage point = MakeShader(ShaderStage::kVertex, "void main() { gl_Position = vec4(0, 0, " +
                                                                     std::to_string(depth) + ", 1); }\n");
            // The point must be written whatever is stored. With Direct3D's default comparison,
            // less, depths 0.6 and 1 would fail against the cleared 0.5.
            mContext->OMSetDepthStencilState(mDevice->CreateDepthStencilState({.depthFunc = Comparison::kAlways}), 0);
            DrawPoint(point, pixelShader, {}, {}, depthView);
            mContext->OMSetDepthStencilState(nullptr, 0);

            // What a unorm of that many bits holds, then 0, 0 and 1.
            const double scale = std::ldexp(1.0, int(test.depthBits)) - 1;
            // For 16 bits, 0.25 * 65535 is 16383.75, stored as 16384 and read as about 0.2500038.
            // That is further from 0.25 than the tolerance below, so the expected value has to be
            // quantized too.
            const float stored = float(std::nearbyint(depth * scale) / scale);
            // Direct3D drops a shader view whose texture gets bound for output, as the draw above
            // did, so the view is set again in each round.
            mContext->SetShaderResources(ShaderStage::kPixel, {&shaderView, 1});
            mContext->SetSamplers(ShaderStage::kPixel, {&pointSampler, 1});
            EXPECT_THAT(DrawPoint(center, samplingShader, {}, {}),
                        ColorNear(std::array{stored, 0.0f, 0.0f, 1.0f}, 1e-6f));
        }
        // The stencil of the combined format is kept beside the depth.
        if (test.depthBits == 24) {
            // In the combined format the stencil is the top byte of a little-endian word, hence
            // byte 3. The depth draws must have left it as cleared.
            const auto stored = ReadBack(texture, test.typeless, 4, 1, 1);
            ASSERT_EQ(stored.size(), 4u);
            EXPECT_EQ(stored[3], 0x5A);
        }
    }
}

// Uploads a 2 x 2 box into a zeroed texture from rows of different pitch, then compares the whole
// texture. Bytes are copied and not converted, so the match is exact even for sRGB and half
// formats.
TEST_F(FormatTable, UpdatesTakeEveryTexelSizeAtAnyPitch)
{
    for (const FormatCase& test : kFormats) {
        const uint32_t texelBytes = uint32_t(TexelOf(test).size());
        // Tight, padded by whole texels, and padded by a byte.
        for (const uint32_t pitch : {2 * texelBytes, 3 * texelBytes, 2 * texelBytes + 1}) {
            SCOPED_TRACE(testing::Message() << "DXGI format " << test.format << ", pitch " << pitch);
            const auto texture = MakeTexture(test.format, kBindShaderResource);
            ASSERT_TRUE(texture);
            std::vector<uint8_t> zeros(kWidth * kHeight * texelBytes);
            mContext->UpdateSubresource(*texture, 0, {.right = kWidth, .bottom = kHeight}, zeros.data(),
                                        kWidth * texelBytes, 0);
            // Bytes that count up are all sound values, also of floats.
            std::vector<uint8_t> source(2 * pitch);
            // The longest source is 96 bytes, running from 0x20 to 0x7F. No byte repeats or is
            // zero, so misplaced or missing data is visible.
            for (size_t i = 0; i < source.size(); ++i)
                source[i] = uint8_t(0x20 + i);
            mContext->UpdateSubresource(*texture, 0, {.left = 1, .right = 3, .bottom = 2}, source.data(), pitch, 0);

            std::vector<uint8_t> expected = zeros;
            // The box begins at column 1, so its second row lands at texel 4 of the 3-wide
            // texture, and padding bytes of the source must not appear anywhere.
            for (uint32_t y = 0; y < 2; ++y)
                std::copy_n(source.begin() + y * pitch, 2 * texelBytes,
                            expected.begin() + (y * kWidth + 1) * texelBytes);
            EXPECT_EQ(ReadBack(texture, test.format, texelBytes), expected);
        }
    }
}

// Two texels across and a second level of one: what each sampler reads where.
TEST_F(FormatTable, SamplersFilterAndAddressAsDirect3DDoes)
{
    // The first texel is kFirst in 8 bits and the second is white. The second level is zero
    // throughout, so reading or mixing it darkens the result.
    constexpr uint8_t kLevel0[] = {51, 102, 153, 204, 255, 255, 255, 255}, kLevel1[] = {0, 0, 0, 0};
    const auto texture = mDevice->CreateTexture({.width = 2,
                                                 .height = 1,
                                                 .mipLevels = 2,
                                                 .format = DXGI_FORMAT_R8G8B8A8_UNORM,
                                                 .bindFlags = kBindShaderResource});
    ASSERT_TRUE(texture);
    mContext->UpdateSubresource(*texture, 0, {.right = 2}, kLevel0, sizeof kLevel0, 0);
    mContext->UpdateSubresource(*texture, 1, {.right = 1}, kLevel1, sizeof kLevel1, 0);
    const ComPtr<ID3D11ShaderResourceView> view =
        mDevice->CreateShaderResourceView(texture, DXGI_FORMAT_R8G8B8A8_UNORM);
    mContext->SetShaderResources(ShaderStage::kPixel, {&view, 1});
    const Stage vertexShader = MakeShader(ShaderStage::kVertex, "void main() { gl_Position = vec4(0, 0, 0.5, 1); }\n");

    constexpr std::array<float, 4> kFirst = {0.2f, 0.4f, 0.6f, 0.8f}, kSecond = {1, 1, 1, 1}, kNone = {0, 0, 0, 0};
    // kBetween is the mean of both texels, as (0.2 + 1) / 2 is 0.6. kHalfFirst is the first texel
    // mixed evenly with the zero level.
    constexpr std::array<float, 4> kBetween = {0.6f, 0.7f, 0.8f, 0.9f}, kHalfFirst = {0.1f, 0.2f, 0.3f, 0.4f};
    const struct {
        Filter filter;
        AddressMode address;
        // Texel centres lie at u 0.25 and 0.75. At 0.45 point filtering gives the first texel
        // where linear would mix in 40 percent of the second, and at 0.5 linear mixes them evenly.
        // Outside the texture, 1.2 wraps to 0.2 but mirrors to 0.8. Level 0 uses the magnifying
        // filter, and level 0.75 with point mips rounds to level 1.
        float u, lod;
        std::array<float, 4> expected;
    } cases[] = {
        {Filter::kMinMagMipPoint, AddressMode::kClamp, 0.45f, 0, kFirst},
        {Filter::kMinPointMagLinearMipPoint, AddressMode::kClamp, 0.5f, 0, kBetween},
        {Filter::kMinLinearMagMipPoint, AddressMode::kClamp, 0.45f, 0, kFirst},
        {Filter::kMinMagLinearMipPoint, AddressMode::kClamp, 0.5f, 0, kBetween},
        {Filter::kMinMagMipPoint, AddressMode::kClamp, 1.6f, 0, kSecond},
        {Filter::kMinMagMipPoint, AddressMode::kWrap, 1.2f, 0, kFirst},
        {Filter::kMinMagMipPoint, AddressMode::kMirror, 1.2f, 0, kSecond},
        {Filter::kMinMagMipPoint, AddressMode::kBorder, 1.6f, 0, kNone},
        {Filter::kMinMagLinearMipPoint, AddressMode::kClamp, 0.25f, 0.75f, kNone},
        {Filter::kMinMagMipLinear, AddressMode::kClamp, 0.25f, 0.5f, kHalfFirst},
        {Filter::kAnisotropic, AddressMode::kClamp, 0.5f, 0, kBetween},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << int(test.filter) << ", address " << int(test.address) << ", u "
                                        << test.u << ", level " << test.lod);
        const ComPtr<ID3D11SamplerState> sampler = mDevice->CreateSamplerState(
            {.filter = test.filter, .address = {test.address, test.address, test.address}, .maxAnisotropy = 4});
        mContext->SetSamplers(ShaderStage::kPixel, {&sampler, 1});
        // One point gives no useful derivatives to pick a level from, so the level is explicit and
        // compiled into the shader with u.
        const Stage pixelShader = MakeShader(ShaderStage::kPixel, "layout(binding = 0) uniform sampler2D picture;\n"
                                                                  "layout(location = 0) out vec4 color;\n"
                                                                  "void main() { color = textureLod(picture, vec2(" +
                                                                      std::to_string(test.u) + ", 0.5), " +
                                                                      std::to_string(test.lod) + "); }\n");
        // About one step of 8 bits.
        EXPECT_THAT(DrawPoint(vertexShader, pixelShader, {}, {}), ColorNear(test.expected, 0.004f));
    }
}

// A point drawn into two targets, where the second target's settings differ from the first one's.
TEST_F(FormatTable, BlendSettingsOfFurtherTargetsCountOnlyWhenBlendingIsIndependent)
{
    const Stage vertexShader = MakeShader(ShaderStage::kVertex, "void main() { gl_Position = vec4(0, 0, 0.5, 1); }\n");
    const Stage pixelShader = MakeShader(ShaderStage::kPixel, "layout(location = 0) out vec4 first;\n"
                                                              "layout(location = 1) out vec4 second;\n"
                                                              "void main() { first = second = vec4(0.5, 0.25, 0.75, "
                                                              "0.5); }\n");
    // DrawPoint binds a single target, so this test makes its own layout and buffer and repeats
    // the sequence of that method.
    const auto layout = mDevice->CreateInputLayout({}, vertexShader.bytecode);
    const auto buffer = mDevice->CreateBuffer({.byteWidth = 16, .bindFlags = kBindVertexBuffer});
    ComPtr<ID3D11Resource> targets[2];
    std::array<ComPtr<ID3D11RenderTargetView>, 2> views;
    for (size_t i = 0; i < 2; ++i) {
        targets[i] = MakeTexture(DXGI_FORMAT_R32G32B32A32_FLOAT, kBindRenderTarget, Usage::kDefault, 1, 1);
        views[i] = mDevice->CreateRenderTargetView(targets[i]);
        ASSERT_TRUE(views[i]);
    }
    ASSERT_TRUE(layout && buffer);

    // The first adds red and keeps the source's alpha, writing only those two; the second writes only green.
    BlendDesc desc;
    // Over a target holding 0.125, red becomes 0.5 + 0.125 = 0.625 and alpha 0.5 * 1 + 0.125 * 0 =
    // 0.5. The mask 0x9 is red and alpha, so green and blue keep 0.125.
    desc.renderTarget[0] = {.blendEnable = true,
                            .color = {BlendOp::kAdd, Blend::kOne, Blend::kOne},
                            .alpha = {BlendOp::kAdd, Blend::kOne, Blend::kZero},
                            .writeMask = 0x9};
    // Blending is off and the mask is green alone, so the source's 0.25 replaces the green.
    desc.renderTarget[1] = {.writeMask = 0x2};
    const std::array<float, 4> first = {0.625f, 0.125f, 0.125f, 0.5f}, second = {0.125f, 0.25f, 0.125f, 0.125f};
    for (const bool independent : {false, true}) {
        SCOPED_TRACE(testing::Message() << "independent " << independent);
        // Without independent blending Direct3D applies the settings of target 0 to all targets,
        // so the second target must then end up like the first.
        desc.independentBlendEnable = independent;
        for (const auto& view : views)
            mContext->ClearRenderTargetView(*view, {0.125f, 0.125f, 0.125f, 0.125f});
        mContext->OMSetRenderTargets(views, nullptr);
        mContext->OMSetBlendState(mDevice->CreateBlendState(desc));
        mContext->RSSetViewport({0, 0, 1, 1});
        mContext->IASetInputLayout(layout);
        mContext->IASetVertexBuffer(buffer, 16);
        mContext->IASetPrimitiveTopology(Topology::kPointList);
        mContext->SetShader(ShaderStage::kVertex, vertexShader.shader);
        mContext->SetShader(ShaderStage::kPixel, pixelShader.shader);
        mContext->Draw(1, 0);
        mContext->OMSetRenderTargets({}, nullptr);
        // Back to the default state, after the targets are unbound so that they can be copied
        // from.
        mContext->OMSetBlendState(nullptr);

        for (size_t i = 0; i < 2; ++i) {
            std::array<float, 4> color;
            const auto bytes = ReadBack(targets[i], DXGI_FORMAT_R32G32B32A32_FLOAT, 16, 1, 1);
            ASSERT_EQ(bytes.size(), sizeof color);
            std::memcpy(color.data(), bytes.data(), sizeof color);
            // Exact equality works because these inputs and results are sums of a few powers of
            // two, which floats hold without rounding.
            EXPECT_EQ(color, i == 1 && independent ? second : first) << "target " << i;
        }
    }
}

// A point at each of three depths against a stored 0.5, and a stencil operation on a value, both read back.
TEST_F(FormatTable, DepthAndStencilStatesCompareAndCountAsDirect3DDoes)
{
    const auto depthTexture = MakeTexture(DXGI_FORMAT_D24_UNORM_S8_UINT, kBindDepthStencil, Usage::kDefault, 1, 1);
    const auto depthView = mDevice->CreateDepthStencilView(depthTexture, DXGI_FORMAT_D24_UNORM_S8_UINT);
    ASSERT_TRUE(depthView);
    const Stage pixelShader = MakeShader(ShaderStage::kPixel, "layout(location = 0) out vec4 color;\n"
                                                              "void main() { color = vec4(1); }\n");
    const auto pointAt = [&](float inDepth) {
        return MakeShader(ShaderStage::kVertex,
                          "void main() { gl_Position = vec4(0, 0, " + std::to_string(inDepth) + ", 1); }\n");
    };
    const Stage points[] = {pointAt(0.25f), pointAt(0.5f), pointAt(0.75f)};
    // Tells whether the point passed the depth and stencil tests. The shader writes 1 over a
    // target that DrawPoint clears to -1, so red is 1 just when the pixel was written. The state
    // is set around DrawPoint, which does not touch it.
    const auto drawn = [&](const DepthStencilDesc& inDesc, uint8_t inReference, const Stage& inPoint) {
        mContext->OMSetDepthStencilState(mDevice->CreateDepthStencilState(inDesc), inReference);
        const bool wrote = DrawPoint(inPoint, pixelShader, {}, {}, depthView)[0] == 1;
        mContext->OMSetDepthStencilState(nullptr, 0);
        return wrote;
    };

    // Whether each point passes, nearest first.
    const std::pair<Comparison, std::array<bool, 3>> kComparisons[] = {
        {Comparison::kNever, {false, false, false}},      {Comparison::kLess, {true, false, false}},
        {Comparison::kEqual, {false, true, false}},       {Comparison::kLessEqual, {true, true, false}},
        {Comparison::kGreater, {false, false, true}},     {Comparison::kNotEqual, {true, false, true}},
        {Comparison::kGreaterEqual, {false, true, true}}, {Comparison::kAlways, {true, true, true}},
    };
    for (const auto& [comparison, passes] : kComparisons) {
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "comparison " << int(comparison) << ", point " << i);
            // Cleared anew for each check. The stencil is 0x15, whose upper bits the read mask
            // 0x0F must remove to leave 5. Unmasked, all three references would be below it.
            mContext->ClearDepthStencilView(*depthView, 0.5f, uint8_t{0x15});
            EXPECT_EQ(drawn({.depthWrite = false, .depthFunc = comparison}, 0, points[i]), passes[i]) << "depth";
            // The stencil compares the reference with what is stored, through the read mask.
            const uint8_t reference = std::array{0x04, 0x05, 0x06}[i];
            // With depth testing off the point's depth plays no part, so the result comes from the
            // stencil alone. The reference is the left operand: with less, 4 passes against 5.
            EXPECT_EQ(
                drawn({.depthEnable = false, .stencilEnable = true, .stencilReadMask = 0x0F, .stencilFunc = comparison},
                      reference, points[1]),
                passes[i])
                << "stencil";
        }
    }

    const struct {
        StencilOp op;
        // The result before the write mask is applied. The saturating operations stop at 0xFF and
        // 0x00 where the others wrap round, and kReplace gives the reference passed below.
        uint8_t before, after;
    } kOperations[] = {
        {StencilOp::kKeep, 0x5A, 0x5A},    {StencilOp::kZero, 0x5A, 0x00},    {StencilOp::kReplace, 0x5A, 0x3C},
        {StencilOp::kIncrSat, 0xFF, 0xFF}, {StencilOp::kDecrSat, 0x00, 0x00}, {StencilOp::kInvert, 0x5A, 0xA5},
        {StencilOp::kIncr, 0xFF, 0x00},    {StencilOp::kDecr, 0x00, 0xFF},    {StencilOp::kIncrSat, 0x5A, 0x5B},
    };
    // Each operation in each of the three places, with the write mask keeping the top bit.
    for (const auto& test : kOperations) {
        for (int place = 0; place < 3; ++place) {
            SCOPED_TRACE(testing::Message()
                         << "operation " << int(test.op) << " from " << int(test.before) << ", place " << place);
            mContext->ClearDepthStencilView(*depthView, 0.5f, test.before);
            // The depth comparison stays at its default, so a point at 0.25 passes against 0.5 and
            // one at 0.75 fails. The stencil comparison has to pass by default as well for places
            // 1 and 2 to be reached.
            DepthStencilDesc desc = {.depthWrite = false, .stencilEnable = true, .stencilWriteMask = 0x7F};
            // Fails the stencil, fails the depth, or passes both.
            if (place == 0)
                desc.stencilFunc = Comparison::kNever;
            (place == 0 ? desc.stencilFailOp : place == 1 ? desc.stencilDepthFailOp : desc.stencilPassOp) = test.op;
            // Place 1 needs the far point to fail the depth test after passing the stencil. The
            // others take the near one, and in place 0 the stencil has already rejected it.
            // Whether the point is drawn is not of interest here.
            drawn(desc, 0x3C, points[place == 1 ? 2 : 0]);
            const auto stored = ReadBack(depthTexture, DXGI_FORMAT_D24_UNORM_S8_UINT, 4, 1, 1);
            ASSERT_EQ(stored.size(), 4u);
            // The low seven bits come from the operation and the top bit from the old value.
            // kInvert turns 0x5A into 0xA5, stored as 0x25, and kIncr on 0xFF gives 0x00, stored
            // as 0x80.
            EXPECT_EQ(stored[3], (test.after & 0x7F) | (test.before & 0x80));
        }
    }
}

} // namespace
} // namespace NuvexaIF
