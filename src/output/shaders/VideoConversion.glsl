// Turns the planes of a video frame into premultiplied colour, for every device that draws with shaders.
// Texture coordinates start at the bottom left of the picture. The text in front of this one defines
//   one of the CONVERT_ macros   the pixel format
//   APPLY_LOOKUP_TABLE           unless colours are to stay as they are
//   TEXEL_PAIR                   the swizzle that gives the two bytes of a 4:2:2 texel

uniform sampler2D videoTexture;
uniform sampler2D uTexture;
uniform sampler2D vTexture;
uniform sampler2D uAltFieldTexture;
uniform sampler2D vAltFieldTexture;
uniform sampler3D lookuptable;
uniform float rgbScale;
uniform float rgbOffset;
// The size of the first plane in texels, and its reciprocal.
uniform vec2 inverseTextureStep;
uniform vec2 textureStep;
// The share of the first plane that the picture covers, and its reciprocal.
uniform vec2 normalizedSize;
uniform vec2 inverseNormalizedSize;
// Takes a position in the picture to one in the 4:2:0 chroma planes.
uniform vec2 chromaScale;
uniform vec3 stdR;
uniform vec3 stdG;
uniform vec3 stdB;
uniform vec3 stdBias;
uniform float srcAlpha;
// 1 when the colours have yet to be multiplied by their alpha, else 0.
uniform float straightAlpha;

vec3 YCbCrToRGB(vec3 ycbcr)
{
    vec3 biased = ycbcr + stdBias;
    return clamp(vec3(dot(stdR, biased), dot(stdG, biased), dot(stdB, biased)), 0.0, 1.0);
}

// Subsampled frames are stored top row first.
vec2 FromTop(vec2 position)
{
    return vec2(position.x, 1.0 - position.y);
}

#if defined(CONVERT_BGRA)

vec4 ReadColor(vec2 position)
{
    return texture2D(videoTexture, position);
}

#elif defined(CONVERT_ARGB)

vec4 ReadColor(vec2 position)
{
    return texture2D(videoTexture, position).grab;
}

#elif defined(CONVERT_VUYA)

vec4 ReadColor(vec2 position)
{
    vec4 texel = texture2D(videoTexture, position);
    return vec4(YCbCrToRGB(texel.rgb), texel.a);
}

#elif defined(CONVERT_VUYX)

vec4 ReadColor(vec2 position)
{
    return vec4(YCbCrToRGB(texture2D(videoTexture, position).rgb), 1.0);
}

#elif defined(CONVERT_UYVY) || defined(CONVERT_YUYV)

// Luma and chroma of one texel; even columns hold Cb and odd ones Cr.
vec2 ReadTexel(float column, float y)
{
    vec2 bytes = texture2D(videoTexture, vec2((column + 0.5) * textureStep.x, y)).TEXEL_PAIR;
#if defined(CONVERT_UYVY)
    return bytes.yx;
#else
    return bytes;
#endif
}

// The sampler's own filter would mix Cb with Cr, so texels are read at their centres and blended here. Each pair's
// chroma lies on its first pixel, as in studio 4:2:2; luma and chroma are both interpolated linearly between samples.
vec4 ReadColor(vec2 position)
{
    float y = FromTop(position).y;
    float width = inverseTextureStep.x * normalizedSize.x;
    float x = clamp(position.x * width - 0.5, 0.0, width - 1.0);
    float pair = floor(x * 0.5);
    float next = min(pair + 1.0, ceil(width * 0.5) - 1.0);
    float along = x - 2.0 * pair;

    vec2 first = ReadTexel(2.0 * pair, y);
    vec2 second = ReadTexel(2.0 * pair + 1.0, y);
    vec2 third = ReadTexel(2.0 * next, y);
    vec2 fourth = ReadTexel(2.0 * next + 1.0, y);
    float luma = along < 1.0 ? mix(first.x, second.x, along) : mix(second.x, third.x, along - 1.0);
    vec2 chroma = mix(vec2(first.y, second.y), vec2(third.y, fourth.y), along * 0.5);
    return vec4(YCbCrToRGB(vec3(luma, chroma)), 1.0);
}

#elif defined(CONVERT_420_FIELD)

vec4 ReadColor(vec2 position)
{
    vec2 at = FromTop(position);
    vec2 chromaAt = at * chromaScale;
    vec2 evenChroma = vec2(texture2D(uTexture, chromaAt).r, texture2D(vTexture, chromaAt).r);
    vec2 oddChroma = vec2(texture2D(uAltFieldTexture, chromaAt).r, texture2D(vAltFieldTexture, chromaAt).r);
    float rowIsOdd = floor(fract(at.y * inverseTextureStep.y * 0.5) * 2.0);
    return vec4(YCbCrToRGB(vec3(texture2D(videoTexture, at).r, mix(evenChroma, oddChroma, rowIsOdd))), 1.0);
}

#elif defined(CONVERT_420_FRAME)

vec4 ReadColor(vec2 position)
{
    vec2 at = FromTop(position);
    vec2 chromaAt = at * chromaScale;
    return vec4(YCbCrToRGB(vec3(texture2D(videoTexture, at).r, texture2D(uTexture, chromaAt).r,
                                texture2D(vTexture, chromaAt).r)), 1.0);
}

#endif

vec4 ConvertVideo(vec2 position)
{
    vec4 color = ReadColor(position);
#if defined(APPLY_LOOKUP_TABLE)
    color.rgb = texture3D(lookuptable, color.rgb * rgbScale + rgbOffset).rgb;
#endif
    color.rgb *= mix(1.0, color.a, straightAlpha);
    return color * srcAlpha;
}
