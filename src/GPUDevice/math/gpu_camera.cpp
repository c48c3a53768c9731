#include "GPUDevice/math/gpu_camera.h"

#include "GPUDevice/base/gpu_log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace NuvexaIF {
namespace {

// Truncates, keeping far enough from the ends of the range that the sides of a rectangle can be subtracted.
int32_t ToPixel(float coordinate)
{
    constexpr float kLimit = 1 << 29;
    return static_cast<int32_t>(std::fmin(std::fmax(coordinate, -kLimit), kLimit));
}

} // namespace

gpu_camera::gpu_camera()
{
    SetLookAt({0, 0, 0, 1}, {0, 0, -1, 1}, {0, 1, 0});
    SetSize(128, 128);
}

void gpu_camera::SetSize(float width, float height)
{
    fWidth = width;
    fHeight = height;
    fViewRect = {ToPixel(fOrigin.x), ToPixel(fOrigin.y), ToPixel(fOrigin.x + width), ToPixel(fOrigin.y + height)};
    fViewport = fViewRect;
    fScissor = fViewRect;
    ComputeMatrices();
}

void gpu_camera::SetOrigin(float x, float y)
{
    fOrigin = {x, y};
    SetSize(fWidth, fHeight);
}

void gpu_camera::SetNearFar(float near, float far)
{
    gpu_assert(far > near, "invalid near/far plane\n");
    fNear = near;
    fFar = far;
    ComputeMatrices();
}

void gpu_camera::SetFieldOfView(float degrees)
{
    fHalfHeightY = 1 / std::tan(degrees * std::numbers::pi_v<float> / 180 / 2);
    ComputeMatrices();
}

void gpu_camera::SetLookAt(const gpu_vec4& eye, const gpu_vec4& target, const gpu_vec3& up)
{
    const gpu_vec4 back = gpu_vec4::Normalize3({eye.x - target.x, eye.y - target.y, eye.z - target.z, 0});
    const gpu_vec4 right = gpu_vec4::Normalize3(gpu_vec4::Cross({up.x, up.y, up.z, 0}, back));
    const gpu_vec4 trueUp = gpu_vec4::Normalize3(gpu_vec4::Cross(back, right));

    fViewToWorld = gpu_mat4::FromRows(right, trueUp, back, {eye.x, eye.y, eye.z, 1});
    fWorldToView = gpu_mat4::Transpose(gpu_mat4::FromRows(right, trueUp, back, {}));
    fWorldToView[3] = {-gpu_vec4::Dot3(right, eye), -gpu_vec4::Dot3(trueUp, eye), -gpu_vec4::Dot3(back, eye), 1};
    ComputeMatrices();
}

void gpu_camera::SetModelMatrix(const gpu_mat4& m)
{
    fModelToWorld = m;
    ComputeMatrices();
    fModelToClip = gpu_mat4::Multiply(fModelToWorld, fWorldToClip);
}

void gpu_camera::ComputeMatrices()
{
    if (fWidth == 0 || fHalfHeightY == 0)
        return;

    fRight = fHalfHeightY * (fWidth / fHeight);
    fLeft = -fRight;
    fTop = fHalfHeightY;
    fBottom = -fHalfHeightY;
    gpu_assert(fTop > fBottom, "invalid rect\n");

    if (fOrtho)
        ComputeOrthographic();
    else
        ComputePerspective();
    fWorldToClip = gpu_mat4::Multiply(fWorldToView, fViewToClip);
    fClipToWorld = gpu_mat4::Multiply(fClipToView, fViewToWorld);
    fChanged = true;
}

void gpu_camera::ComputeOrthographic()
{
    const float depth = fFar - fNear;
    fViewToClip = gpu_mat4::Ortho(fLeft, fRight, fBottom, fTop, fNear, fFar);
    fClipToView = {};
    fClipToView[0].x = (fRight - fLeft) / 2;
    fClipToView[1].y = (fTop - fBottom) / 2;
    fClipToView[2].z = -depth;
    fClipToView[3] = {(fRight + fLeft) / 2, (fTop + fBottom) / 2, -fNear, 1};
    if (!fZeroToOneDepth) {
        fViewToClip[2].z = -2 / depth;
        fViewToClip[3].z = -(fFar + fNear) / depth;
        fClipToView[2].z = -depth / 2;
        fClipToView[3].z = -(fFar + fNear) / 2;
    }
}

void gpu_camera::ComputePerspective()
{
    const float width = fRight - fLeft;
    const float height = fTop - fBottom;
    const float depth = fFar - fNear;
    const float depthScale = (fZeroToOneDepth ? -fFar : -(fFar + fNear)) / depth;
    const float depthOffset = (fZeroToOneDepth ? -1.0f : -2.0f) * fFar * fNear / depth;

    fViewToClip = {};
    fViewToClip[0].x = 2 * fNear / width;
    fViewToClip[1].y = 2 * fNear / height;
    fViewToClip[2] = {(fRight + fLeft) / width, (fTop + fBottom) / height, depthScale, -1};
    fViewToClip[3].z = depthOffset;

    fClipToView = {};
    fClipToView[0].x = width / (2 * fNear);
    fClipToView[1].y = height / (2 * fNear);
    fClipToView[2].w = 1 / depthOffset;
    fClipToView[3] = {(fRight + fLeft) / (2 * fNear), (fTop + fBottom) / (2 * fNear), -1, depthScale / depthOffset};
}

std::array<gpu_vec4, 8> gpu_camera::GetFrustumCorners() const
{
    constexpr gpu_vec2 kClipCorners[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    std::array<gpu_vec4, 8> corners;
    auto out = corners.begin();
    for (const float depth : {fZeroToOneDepth ? 0.0f : -1.0f, 1.0f}) {
        for (const auto [x, y] : kClipCorners)
            *out++ = gpu_vec4::Project({x, y, depth}, fClipToWorld);
    }
    return corners;
}

std::array<gpu_vec4, 24> gpu_camera::GetFrustumLines() const
{
    constexpr size_t kEdgeCorners[] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
    const auto corners = GetFrustumCorners();
    std::array<gpu_vec4, 24> lines;
    std::ranges::transform(kEdgeCorners, lines.begin(), [&](size_t corner) { return corners[corner]; });
    return lines;
}

gpu_vec4 gpu_camera::GetNearTopLeft() const
{
    return gpu_vec4::Project({-1, 1, fZeroToOneDepth ? 0.01f : -0.98f}, fClipToWorld);
}

gpu_vec4 gpu_camera::GetPixelSize(float depth) const
{
    const gpu_vec4 size = {2 * fRight / fWidth, 2 * fTop / fHeight, 0, 0};
    return fOrtho ? size : size * std::abs(depth - fViewToWorld[3].z);
}

void gpu_camera::Print() const
{
    GPU_PRINT(" %s = %d\n", "fOrtho", fOrtho);
    GPU_PRINT(" %s = %f\n", "fWidth", fWidth);
    GPU_PRINT(" %s = %f\n", "fHeight", fHeight);
    GPU_PRINT(" %s = %f\n", "fHalfHeightY", fHalfHeightY);
}

} // namespace NuvexaIF
