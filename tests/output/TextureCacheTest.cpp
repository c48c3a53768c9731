/*
 * Checks by a log of factory calls which containers the cache keeps: a letter is added when the
 * cache had to make one.
 */
#include "output/NXTextureCache.h"

#include "output/NXTextureContainer.h"

#include <gtest/gtest.h>

namespace NuvexaIF {
namespace {

struct SizedContainer final : NXTextureContainer {
    explicit SizedContainer(uint64_t inSize) : size(inSize) {}
    void DrawFrameBuffer(const NXLayer&, const LayerFrame&, SizeF) override {}
    uint64_t GetByteSize() const override { return size; }

    uint64_t size;
};

TEST(TextureCache, DropsTheLeastRecentlyUsedAndNeverKeepsWhatCannotFit)
{
    NXTextureCache cache(100);
    std::string made;
    const auto use = [&](char inName, uint64_t inSize) {
        EXPECT_TRUE(cache.GetCachedTextureContainer(tovikcore::Guid::CreateFromContent({&inName, 1}), [&] {
            made += inName;
            return std::make_shared<SizedContainer>(inSize);
        }));
    };
    // Two of 40 fit into 100: c pushes out b, since a was used later, so b is made again.
    for (const char name : std::string("abacab"))
        use(name, 40);
    EXPECT_EQ(made, "abcb");

    // 101 exceeds the capacity, so X is made twice and a stays cached.
    use('X', 101);
    use('X', 101);
    use('a', 40);
    cache.Purge();
    use('b', 40);
    EXPECT_EQ(made, "abcbXXb");
}

} // namespace

} // namespace NuvexaIF
