/*
 * Parses vertex layout strings into element counts, strides and Direct3D input elements. GetSize
 * and GetElementsDX both read the elements with ElementAt and measure them with BytesOf, so the
 * stride and the offsets agree. The parsing functions are static and work on the text alone, so
 * they can run before a declaration object exists.
 */
#include "GPUDevice/resources/gpu_buffer_decl.h"

#include <algorithm>
#include <cstring>

namespace NuvexaIF {
namespace {

constexpr uint32_t kElementLength = 4;

struct element {
    char fSemantic;
    uint32_t fComponents;
    char fType;
};

struct semantic {
    char fLetter;
    const char* fName;
    // How many elements of one vertex may carry this letter; a limit of 6 allows the semantic
    // indices 0 to 5.
    uint32_t fMaxCount;
    const char* fTooMany;
};

constexpr semantic kSemantics[] = {
    {'P', "POSITION", 1, "only one pos slot\n"}, {'T', "TEXCOORD", 6, "only six uv slots\n"},
    {'C', "COLOR", 1, "only one col slot\n"},    {'N', "NORMAL", 1, "only one norm slot\n"},
    {'G', "TANGENT", 1, "only one tan slot\n"},
};

struct element_format {
    char fType;
    uint32_t fComponents;
    d3d11::DXGI_FORMAT fFormat;
};

// The pairs of type and component count that can be bound. Another pair, such as three bytes, ends
// up as DXGI_FORMAT_UNKNOWN.
constexpr element_format kFormats[] = {
    {'F', 1, d3d11::DXGI_FORMAT_R32_FLOAT},          {'F', 2, d3d11::DXGI_FORMAT_R32G32_FLOAT},
    {'F', 3, d3d11::DXGI_FORMAT_R32G32B32_FLOAT},    {'F', 4, d3d11::DXGI_FORMAT_R32G32B32A32_FLOAT},
    {'B', 4, d3d11::DXGI_FORMAT_R8G8B8A8_UNORM},     {'S', 2, d3d11::DXGI_FORMAT_R16G16_UNORM},
    {'S', 4, d3d11::DXGI_FORMAT_R16G16B16A16_UNORM},
};

element ElementAt(const char* decl, uint32_t index)
{
    const char* const text = decl + index * kElementLength;
    // A character below '0' wraps to a huge count: a space gives 32 - 48 = -16, or 4294967280
    // unsigned. The range check in GetElementsDX catches it.
    return {text[0], static_cast<uint32_t>(text[1] - '0'), text[2]};
}

uint32_t BytesOf(const element& e)
{
    switch (e.fType) {
    case 'F':
        return e.fComponents * 4;
    case 'S':
        return e.fComponents * 2;
    case 'B':
        return e.fComponents;
    default:
        GPU_ERROR("unknown vertex decl type\n");
        return 0;
    }
}

d3d11::DXGI_FORMAT FormatOf(const element& e)
{
    for (const element_format& format : kFormats) {
        if (format.fType == e.fType && format.fComponents == e.fComponents)
            return format.fFormat;
    }
    return d3d11::DXGI_FORMAT_UNKNOWN;
}

} // namespace

uint32_t gpu_buffer_decl::GetElementCount(const char* decl)
{
    // The division drops an incomplete element, so the last one needs its trailing space too: "P3F
    // T2F" has 7 characters and counts as 1 element.
    return static_cast<uint32_t>(std::strlen(decl) / kElementLength);
}

uint32_t gpu_buffer_decl::GetSize(const char* decl)
{
    uint32_t stride = 0;
    for (uint32_t i = 0, count = GetElementCount(decl); i < count; ++i) {
        const uint32_t bytes = BytesOf(ElementAt(decl, i));
        // Checking each element, and not just the sum, keeps every offset a multiple of 4. Two
        // shorts take 4 bytes and pass; three take 6 and do not.
        gpu_assert(bytes % 4 == 0, "vertex missing padding to 4 byte multiple\n");
        stride += bytes;
    }
    return stride;
}

std::vector<d3d11::InputElementDesc> gpu_buffer_decl::GetElementsDX(const char* decl)
{
    std::vector<d3d11::InputElementDesc> elements;
    std::map<char, uint32_t> seen;
    uint32_t offset = 0;
    for (uint32_t i = 0, count = GetElementCount(decl); i < count; ++i) {
        const element e = ElementAt(decl, i);
        gpu_assert(e.fComponents >= 1 && e.fComponents <= 4, "invalid elem count\n");

        // A letter's first use creates its counter at 0, so "T2F T2F " yields TEXCOORD with index
        // 0 and then index 1.
        const uint32_t index = seen[e.fSemantic]++;
        const semantic* const known = std::ranges::find(kSemantics, e.fSemantic, &semantic::fLetter);
        const bool isKnown = known != std::end(kSemantics);
        if (isKnown)
            gpu_assert(index < known->fMaxCount, known->fTooMany);
        else
            GPU_ERROR("unknown vertex decl type\n");

        // The offset is stored before this element's size is added. "P3F T2F C4B " gives the
        // offsets 0, 12 and 20, and a stride of 24. The names are string literals, so the pointers
        // stay valid after this call.
        elements.push_back({isKnown ? known->fName : "", index, FormatOf(e), offset});
        offset += BytesOf(e);
    }
    return elements;
}

void gpu_buffer_decl::Print() const
{
    gpu_resource::Print();
    GPU_PRINT(" %s = %s\n", "fDecl", fDecl.Text());
}

} // namespace NuvexaIF
