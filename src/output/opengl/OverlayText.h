#pragma once

#include "output/Placement.h"
#include "output/opengl/TexturedFont.h"
#include "platform/canvas/Canvas.h"

// Overlays for the fixed-function pipeline, drawn under the current matrices and blend function.
namespace NuvexaIF {

// The first baseline starts at the position, in coordinates whose y grows upwards.
void DrawTextLine(const TexturedFont& inFont, tovikcore::Point inPosition, std::string_view inText,
                  const platform::Color& inColor, float inScale);

// Half-transparent white lines with a shadow, as large as fit into an area around the origin. Here y grows downwards,
// as it does for layers.
void DrawFontOverlayText(const TexturedFont& inFont, SizeF inArea, std::string_view inText);

// A half-transparent box, as a ground for text.
void DrawShadedBox(float inRed, float inGreen, float inBlue, const tovikcore::RectT<float>& inBox);

} // namespace NuvexaIF
