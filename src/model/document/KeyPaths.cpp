/*
 * Turns one animation's "fromValue" and "toValue" into start and end values for the keyframe kinds
 * that its key path drives. ReadAnimatedValues looks the key path up in two tables: kKeyPaths,
 * whose readers each give one target, and kGeometryKeyPaths, whose rows each give one coordinate.
 * The readers share an Animation, which refers to the caller's layer properties. These supply
 * defaults, and ReadGeometry also changes them, so the order in which a layer's animations are
 * read affects the result.
 */
#include "model/document/KeyPaths.h"

#include <string_view>

namespace NuvexaIF {

namespace {

// Holds references, so it must not outlive the call that builds it. The properties stay writable
// even through a const Animation, which ReadGeometry relies on.
struct Animation {
    const DocumentContext& context;
    const DocumentTree& node;
    NXLayerProperties& properties;
};

// A plain number, which is 0 at either end when missing.
template <NXKeyframeKind kKind>
AnimatedValues ReadNumber(const Animation& inAnimation)
{
    return {kKind, {GetValue(inAnimation.node, "fromValue", 0.f)}, {GetValue(inAnimation.node, "toValue", 0.f)}};
}

// A missing start is the layer's own opacity and a missing end is the start, so an animation with
// neither holds its value. The layer's opacity is left as it was.
AnimatedValues ReadOpacity(const Animation& inAnimation)
{
    const float from = GetValue(inAnimation.node, "fromValue", inAnimation.properties.mValues[kNXOpacity]);
    return {kNXKeyframeOpacity, {from}, {GetValue(inAnimation.node, "toValue", from)}};
}

// A missing component is 0, alpha included; the layer's background colour is not consulted.
AnimatedValues ReadColor(const Animation& inAnimation)
{
    const auto read = [&](const std::string& inEnd) {
        std::vector<float> color;
        for (const char* component : {".r", ".g", ".b", ".a"})
            color.push_back(GetValue(inAnimation.node, inEnd + component, 0.f));
        return color;
    };
    return {kNXKeyframeColor, read("fromValue"), read("toValue")};
}

// The values are taken row after row, whereas a layer's own "transform" is taken column after column.
AnimatedValues ReadTransform(const Animation& inAnimation)
{
    const LayerTransform layer = inAnimation.properties.GetTransform();
    AnimatedValues values{kNXKeyframeTransform, {}, {}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const std::string member = ".m" + std::to_string(row + 1) + std::to_string(column + 1);
            // The default is found by the member's name, as ReadProperties stores it: m14 is row
            // 0, column 3, hence element 12 of the layer, though it is the fourth value pushed
            // here.
            values.from.push_back(GetValue(inAnimation.node, "fromValue" + member, layer[4 * column + row]));
            // The start value was pushed just above, so a missing end member holds that element
            // still.
            values.to.push_back(GetValue(inAnimation.node, "toValue" + member, values.from.back()));
        }
    }
    return values;
}

AnimatedValues ReadAffineTransform(const Animation& inAnimation)
{
    struct Member {
        const char* from;
        const char* to;
        std::size_t element;
    };
    static constexpr Member kMembers[] = {
        {"fromValue.a", "toValue.a", 0}, {"fromValue.b", "toValue.b", 1},  {"fromValue.c", "toValue.c", 4},
        {"fromValue.d", "toValue.d", 5}, {"fromValue.x", "toValue.X", 12}, {"fromValue.y", "toValue.Y", 13},
    };

    const LayerTransform layer = inAnimation.properties.GetTransform();
    // Elements outside the table stay at identity at both ends, so whatever the layer's transform
    // has there does not carry over.
    const std::vector<float> identity(kIdentityTransform.begin(), kIdentityTransform.end());
    AnimatedValues values{kNXKeyframeTransform, identity, identity};
    for (const auto& [from, to, element] : kMembers) {
        values.from[element] = GetValue(inAnimation.node, from, layer[element]);
        values.to[element] = GetValue(inAnimation.node, to, values.from[element]);
    }
    return values;
}

// Replaces the layer's whole transform.
template <bool kScaleX, bool kScaleY>
AnimatedValues ReadScale(const Animation& inAnimation)
{
    // A missing scale is 1. For "transform.scale.x" a value of 0.5 puts 0.5 in the first diagonal
    // element and leaves the second at 1.
    const auto read = [&](const char* inEnd) {
        const float scale = GetValue(inAnimation.node, inEnd, 1.f);
        return std::vector<float>{kScaleX ? scale : 1, 0, 0, 0, 0, kScaleY ? scale : 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    };
    return {kNXKeyframeTransform, read("fromValue"), read("toValue")};
}

struct KeyPath {
    std::string_view name;
    AnimatedValues (*read)(const Animation&);
};

constexpr KeyPath kKeyPaths[] = {
    {"volume", ReadNumber<kNXKeyframeVolume>},
    {"opacity", ReadOpacity},
    {"zPosition", ReadNumber<kNXKeyframeZPosition>},
    {"angle", ReadNumber<kNXKeyframeAngle>},
    {"transform.rotation.z", ReadNumber<kNXKeyframeAngle>},
    {"backgroundColor", ReadColor},
    {"transform", ReadTransform},
    {"affineTransform", ReadAffineTransform},
    {"transform.scale", ReadScale<true, true>},
    {"transform.scale.x", ReadScale<true, false>},
    {"transform.scale.y", ReadScale<false, true>},
};

// One coordinate of a key path that moves or sizes the layer. Its values may be document variables.
struct GeometryKeyPath {
    std::string_view name;
    const char* member;
    NXKeyframeKind kind;
    NXLayerPropertyId property;
    // The end value becomes the layer's own. Stored documents rely on which coordinates do this.
    bool writeBack;
};

// A key path takes one row for each coordinate: "position" gives two targets and "bounds" four.
// The member is appended to "fromValue" or "toValue", so an empty one reads the value itself as a
// number.
constexpr GeometryKeyPath kGeometryKeyPaths[] = {
    {"position", ".x", kNXKeyframeCenterX, kNXCenterX, true},
    {"position", ".y", kNXKeyframeCenterY, kNXCenterY, false},
    {"position.x", "", kNXKeyframeCenterX, kNXCenterX, true},
    {"position.y", "", kNXKeyframeCenterY, kNXCenterY, false},
    {"bounds", ".width", kNXKeyframeWidth, kNXWidth, true},
    {"bounds", ".x", kNXKeyframeOriginX, kNXTopLeftOriginX, true},
    {"bounds", ".height", kNXKeyframeHeight, kNXHeight, false},
    {"bounds", ".y", kNXKeyframeOriginY, kNXTopLeftOriginY, true},
    {"bounds.size.width", "", kNXKeyframeWidth, kNXWidth, true},
    {"bounds.size.height", "", kNXKeyframeHeight, kNXHeight, false},
};

AnimatedValues ReadGeometry(const Animation& inAnimation, const GeometryKeyPath& inKeyPath)
{
    const auto read = [&](const std::string& inEnd, float inDefault) {
        return inAnimation.context.GetNumberOrVariable(inAnimation.node, inEnd + inKeyPath.member, inDefault);
    };
    // A reference, so the write below changes the caller's properties. With a centre X of 100, an
    // animation to 300 leaves 300 there, and a later one without "fromValue" starts at 300. Both
    // ends must be read before the write, or a missing start would take the new value.
    float& current = inAnimation.properties.mValues[inKeyPath.property];
    const float from = read("fromValue", current);
    const float to = read("toValue", from);
    if (inKeyPath.writeBack)
        current = to;
    return {inKeyPath.kind, {from}, {to}};
}

} // namespace

// Both tables are searched to the end, because one key path can match several rows. Targets come
// out in table order.
std::vector<AnimatedValues> ReadAnimatedValues(const DocumentContext& inContext, const std::string& inKeyPath,
                                               const DocumentTree& inAnimation, NXLayerProperties& ioProperties)
{
    const Animation animation{inContext, inAnimation, ioProperties};
    std::vector<AnimatedValues> targets;
    for (const KeyPath& keyPath : kKeyPaths) {
        if (keyPath.name == inKeyPath)
            targets.push_back(keyPath.read(animation));
    }
    for (const GeometryKeyPath& keyPath : kGeometryKeyPaths) {
        if (keyPath.name == inKeyPath)
            targets.push_back(ReadGeometry(animation, keyPath));
    }
    return targets;
}

} // namespace NuvexaIF
