#pragma once

#include "GPUDevice/math/gpu_mat4.h"
#include "platform/d3d11/Descriptions.h"

namespace NuvexaIF {

using gpu_rect = d3d11::Rect;

// The view and projection of a drawing. Every setter recomputes the derived matrices at once.
class gpu_camera {
public:
    // Orthographic and 128 x 128, looking from the origin down -z.
    gpu_camera();

    void SetSize(float width, float height);
    void SetOrigin(float x, float y);
    void SetNearFar(float near, float far);
    void SetFieldOfView(float degrees);
    void SetLookAt(const gpu_vec4& eye, const gpu_vec4& target, const gpu_vec3& up);
    // The only operation that refreshes fModelToClip.
    void SetModelMatrix(const gpu_mat4& m);
    // Does nothing while the width or fHalfHeightY is 0.
    void ComputeMatrices();

    // In world space: the near corners from the bottom left clockwise, then the far ones.
    std::array<gpu_vec4, 8> GetFrustumCorners() const;
    // The end points of the twelve edges.
    std::array<gpu_vec4, 24> GetFrustumLines() const;
    gpu_vec4 GetNearTopLeft() const;
    // The size of one pixel in view units; under perspective, at the world z given.
    gpu_vec4 GetPixelSize(float depth) const;

    void Print() const;

    bool fChanged = true;        // cleared by the context once the shaders have the matrices
    bool fZeroToOneDepth = true; // else clip depth runs from -1 to 1
    bool fOrtho = true;
    float fHalfHeightY = 1;
    gpu_vec2 fOrigin;
    float fWidth = 0, fHeight = 0;
    float fLeft = 0, fTop = 0, fRight = 0, fBottom = 0;
    float fNear = 0.1f, fFar = 1000;

    gpu_mat4 fWorldToView, fViewToClip, fWorldToClip;
    gpu_mat4 fViewToWorld, fClipToView, fClipToWorld;
    gpu_mat4 fModelToWorld = gpu_mat4::Identity(), fModelToClip;

    // Set together, from the origin and the size.
    gpu_rect fViewRect;
    gpu_rect fViewport; // what the rasterizer is given
    gpu_rect fScissor;

private:
    void ComputeOrthographic();
    void ComputePerspective();
};

} // namespace NuvexaIF
