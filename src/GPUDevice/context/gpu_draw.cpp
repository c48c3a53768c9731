/*
 * Builds immediate geometry in vectors and sends each batch through gpu_context::Draw. Points,
 * lines and text are drawn without indices, while triangles, quads and polygons share fTriangles
 * and are told apart only by what AddIndices writes to fIndices. Text is laid out when it is
 * added, from the camera or target size of that moment, so these have to be set beforehand. The
 * Draw methods all end in DrawBatch, which sets the material, draws and, on request, empties the
 * batch.
 */
#include "GPUDevice/context/gpu_draw.h"

#include "GPUDevice/context/gpu_context.h"

namespace NuvexaIF {
namespace {

constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFFFF0000;

constexpr float kGlyphPixels = 16;
constexpr uint32_t kGlyphsPerRow = 16;

// The steps from one character to the next and from one line to the next.
struct text_steps {
    gpu_vec4 fAdvance;
    gpu_vec4 fLine;
};

text_steps GetTextSteps(const gpu_context& context, float depth)
{
    if (const gpu_camera* const camera = context.Pending().fCamera) {
        // The depth is the z of the text position. The first two rows of fViewToWorld give the
        // directions along a line and up, and the minus sign makes lines run downwards.
        const gpu_vec4 glyph = camera->GetPixelSize(depth) * kGlyphPixels;
        return {gpu_vec4::Normalize3(camera->fViewToWorld[0]) * glyph.x,
                gpu_vec4::Normalize3(camera->fViewToWorld[1]) * -glyph.y};
    }
    uint32_t width = 0, height = 0;
    context.GetTargetSize(&width, &height);
    // Avoids a division by zero; with zero steps the corners of every glyph fall on one point.
    if (width == 0 || height == 0)
        return {};
    // Clip space is 2 units across, so on a target 1280 pixels wide a glyph advances by 2 * 16 /
    // 1280 = 0.025.
    return {{2 * kGlyphPixels / static_cast<float>(width), 0, 0, 0},
            {0, -2 * kGlyphPixels / static_cast<float>(height), 0, 0}};
}

gpu_draw_vertex VertexAt(const gpu_vec4& position, float u, float v, uint32_t color)
{
    return {position.x, position.y, position.z, u, v, color};
}

} // namespace

// Indices have 16 bits, so first plus count must stay within 65536 vertices.
void gpu_draw::AddIndices(gpu_geom_type type, uint32_t count, uint16_t first)
{
    const auto addTriangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        for (const uint32_t corner : {a, b, c})
            fIndices.push_back(static_cast<uint16_t>(first + corner));
    };
    switch (type) {
    case gpu_geom_type::Points:
    case gpu_geom_type::Lines:
        GPU_ERROR("Not using indices on points or lines\n");
        break;
    case gpu_geom_type::Triangles:
        for (uint32_t i = 0; i + 2 < count; i += 3)
            addTriangle(i, i + 1, i + 2);
        break;
    case gpu_geom_type::Quads:
        // Corners 0, 1, 2, 3 become the triangles 0 1 2 and 0 2 3. Adding to i rather than
        // subtracting from count keeps small unsigned counts from wrapping.
        for (uint32_t i = 0; i + 3 < count; i += 4) {
            addTriangle(i, i + 1, i + 2);
            addTriangle(i, i + 2, i + 3);
        }
        break;
    case gpu_geom_type::Polygon:
        // Five vertices give 0 1 2, 0 2 3 and 0 3 4; fewer than three give nothing.
        for (uint32_t i = 1; i + 1 < count; ++i)
            addTriangle(0, i, i + 1);
        break;
    }
}

void gpu_draw::AddIndexed(gpu_geom_type type, const gpu_draw_vertex* vertices, uint32_t count)
{
    // Has to come before the insertion, while the size is still the index of the first new vertex.
    AddIndices(type, count, static_cast<uint16_t>(fTriangles.size()));
    fTriangles.insert(fTriangles.end(), vertices, vertices + count);
}

void gpu_draw::AddTriangles(const gpu_draw_vertex* vertices, uint32_t count)
{
    // Of 8 vertices the first 6 are kept.
    AddIndexed(gpu_geom_type::Triangles, vertices, count - count % 3);
}

void gpu_draw::AddQuads(const gpu_draw_vertex* vertices, uint32_t count)
{
    AddIndexed(gpu_geom_type::Quads, vertices, count - count % 4);
}

void gpu_draw::AddPolygon(const gpu_draw_vertex* vertices, uint32_t count)
{
    AddIndexed(gpu_geom_type::Polygon, vertices, count);
}

void gpu_draw::AddLine(const gpu_draw_vertex& a, const gpu_draw_vertex& b)
{
    fLines.insert(fLines.end(), {a, b});
}

void gpu_draw::AddLineStrip(const gpu_draw_vertex* vertices, uint32_t count)
{
    for (uint32_t i = 1; i < count; ++i)
        AddLine(vertices[i - 1], vertices[i]);
}

void gpu_draw::AddLineLoop(const gpu_draw_vertex* vertices, uint32_t count)
{
    AddLineStrip(vertices, count);
    // With two points the closing line would only repeat the first one.
    if (count > 2)
        AddLine(vertices[count - 1], vertices[0]);
}

void gpu_draw::AddAxis(const gpu_mat4& m)
{
    constexpr std::pair<gpu_vec3, uint32_t> kAxes[] = {{{1, 0, 0}, kRed}, {{0, 1, 0}, kGreen}, {{0, 0, 1}, kBlue}};
    for (const auto& [tip, color] : kAxes)
        AddLine(VertexAt(gpu_vec4::Project({}, m), 0, 0, color),
                VertexAt(gpu_vec4::Project(tip, m), tip.x, tip.y, color));
}

void gpu_draw::AddCameraFrustum(const gpu_camera& camera)
{
    // The points go straight into the line list, so they have to come in pairs.
    for (const gpu_vec4& point : camera.GetFrustumLines())
        fLines.push_back(VertexAt(point, point.x, point.y, kGreen));
}

void gpu_draw::AddText(const char* text, const gpu_vec4& position, uint32_t line, uint32_t color)
{
    constexpr float kCell = 1.0f / kGlyphsPerRow;
    const text_steps steps = GetTextSteps(fContext, position.z);

    gpu_vec4 pen = position + steps.fLine * static_cast<float>(line);
    // Unsigned, so that codes above 127 do not turn into negative grid positions.
    for (const unsigned char code : std::string_view(text)) {
        if (code == '\n') {
            pen = position + steps.fLine * static_cast<float>(++line);
            continue;
        }
        // 'A' is 65, which is column 1 and row 4, so s = 0.0625 and t = 0.25.
        const float s = kCell * static_cast<float>(code % kGlyphsPerRow);
        const float t = kCell * static_cast<float>(code / kGlyphsPerRow);
        const auto corner = [&](float right, float down) {
            return VertexAt(pen + steps.fAdvance * right + steps.fLine * down, s + kCell * right, t + kCell * down,
                            color);
        };
        fText.insert(fText.end(), {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 0), corner(1, 1), corner(0, 1)});
        pen = pen + steps.fAdvance;
    }
}

int32_t gpu_draw::DrawBatch(gpu_material* material, bool reset, gpu_geom_type type,
                            std::vector<gpu_draw_vertex>& vertices, std::vector<uint16_t>* indices)
{
    fContext.SetMaterial(material);
    // An incomplete batch is not drawn and answers 0. The type must be points, lines or triangles,
    // as others would divide by zero.
    const bool isWhole = (indices ? indices->size() : vertices.size()) % gpu_context::VerticesPerPrimitive(type) == 0;
    const int32_t drawn = isWhole ? fContext.Draw(type, vertices, indices) : 0;
    // Clears whether or not anything was drawn. Without reset the same batch can be drawn again
    // with another material.
    if (reset) {
        vertices.clear();
        if (indices)
            indices->clear();
    }
    return drawn;
}

int32_t gpu_draw::DrawPoints(gpu_material* material, bool reset)
{
    return DrawBatch(material, reset, gpu_geom_type::Points, fPoints, nullptr);
}

int32_t gpu_draw::DrawLines(gpu_material* material, bool reset)
{
    return DrawBatch(material, reset, gpu_geom_type::Lines, fLines, nullptr);
}

int32_t gpu_draw::DrawText(gpu_material* material, bool reset)
{
    return DrawBatch(material, reset, gpu_geom_type::Triangles, fText, nullptr);
}

int32_t gpu_draw::DrawTriangles(gpu_material* material, bool reset)
{
    return DrawBatch(material, reset, gpu_geom_type::Triangles, fTriangles, &fIndices);
}

void gpu_draw::Reset()
{
    ResetPoints();
    ResetLines();
    ResetText();
    ResetTriangles();
}

void gpu_draw::ResetTriangles()
{
    // Both go together, because the indices are positions in fTriangles.
    fTriangles.clear();
    fIndices.clear();
}

} // namespace NuvexaIF
