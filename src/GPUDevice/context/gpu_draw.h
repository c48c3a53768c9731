#pragma once

#include "GPUDevice/context/gpu_draw_vertex.h"

#include <vector>

namespace NuvexaIF {

class gpu_camera;
class gpu_context;
class gpu_material;

// The context draws the first three; a batch turns the others into triangles.
enum class gpu_geom_type : uint32_t { Points, Lines, Triangles, Quads, Polygon };

// Collects immediate geometry in batches and draws each batch in one call.
class gpu_draw {
public:
    explicit gpu_draw(gpu_context& context) : fContext(context) {}

    // The triangle indices for count vertices from the first on.
    void AddIndices(gpu_geom_type type, uint32_t count, uint16_t first);
    // Vertices that do not complete a primitive are dropped.
    void AddTriangles(const gpu_draw_vertex* vertices, uint32_t count);
    void AddQuads(const gpu_draw_vertex* vertices, uint32_t count);
    // A fan around the first vertex.
    void AddPolygon(const gpu_draw_vertex* vertices, uint32_t count);

    void AddLine(const gpu_draw_vertex& a, const gpu_draw_vertex& b);
    void AddLineStrip(const gpu_draw_vertex* vertices, uint32_t count);
    void AddLineLoop(const gpu_draw_vertex* vertices, uint32_t count);
    // The unit axes in red, green and blue.
    void AddAxis(const gpu_mat4& m);
    void AddCameraFrustum(const gpu_camera& camera);

    // Glyphs of 16 x 16 pixels of the pending camera, from a font texture that is a grid of 16 x 16 character codes.
    // Without a camera the position is in clip space and the pixels are the applied target's.
    void AddText(const char* text, const gpu_vec4& position, uint32_t line, uint32_t color);

    // Each makes the material pending and answers the number of primitives drawn.
    int32_t DrawPoints(gpu_material* material, bool reset);
    int32_t DrawLines(gpu_material* material, bool reset);
    int32_t DrawText(gpu_material* material, bool reset);
    int32_t DrawTriangles(gpu_material* material, bool reset);

    void Reset();
    void ResetPoints() { fPoints.clear(); }
    void ResetLines() { fLines.clear(); }
    void ResetText() { fText.clear(); }
    void ResetTriangles();

    std::vector<gpu_draw_vertex> fPoints;
    std::vector<gpu_draw_vertex> fLines;
    std::vector<gpu_draw_vertex> fText;
    std::vector<gpu_draw_vertex> fTriangles;
    std::vector<uint16_t> fIndices; // into fTriangles

private:
    void AddIndexed(gpu_geom_type type, const gpu_draw_vertex* vertices, uint32_t count);
    int32_t DrawBatch(gpu_material* material, bool reset, gpu_geom_type type, std::vector<gpu_draw_vertex>& vertices,
                      std::vector<uint16_t>* indices);

    gpu_context& fContext;
};

} // namespace NuvexaIF
