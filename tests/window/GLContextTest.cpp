/*
 * Tests two parts of the OpenGL platform layer: switching between contexts of both profiles on one
 * thread, and listing graphics adapters. The adapter test builds a folder that imitates the
 * kernel's tree of graphics cards, so its expected values do not depend on the machine, apart from
 * the renderer's name.
 */
#include "platform/glcontext/GLContext.h"
#include "platform/glcontext/GraphicsAdapter.h"
#include "platform/glcontext/OpenGL.h"
#include "tests/support/Folders.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(GLContext, BothProfilesTakeTurnsOnOneThread)
{
    auto core = GLContext::Create(GLProfile::kCore45);
    const auto compatibility = GLContext::Create(GLProfile::kCompatibility);
    ASSERT_TRUE(core && compatibility && core->MakeCurrent());
    // Entry points are loaded with a context current, and the same ones then serve the
    // compatibility context below.
    ASSERT_EQ(GLContext::LoadEntryPoints(), std::nullopt);
    EXPECT_EQ(GetGLInteger(GL_CONTEXT_PROFILE_MASK), GL_CONTEXT_CORE_PROFILE_BIT);
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);

    ASSERT_TRUE(compatibility->MakeCurrent());
    // Destroys the core context while the other is current, which must leave the current one
    // working. Its clip origin must still be the default, as clip control is state of one context.
    core.reset();
    EXPECT_EQ(GetGLInteger(GL_CLIP_ORIGIN), GL_LOWER_LEFT);
    EXPECT_EQ(GetGLInteger(GL_RED_BITS), 8);
    EXPECT_EQ(GetGLInteger(GL_STENCIL_BITS), 8);
}

TEST(GraphicsAdapter, ListsTheRendererAndThenTheOtherCards)
{
    const nuvexatest::TemporaryFolder cards;
    // Only card7 is a card. The connector and the render node must not be listed, which leaves two
    // adapters with the renderer in front.
    for (const char* folder : {"card7/device", "card7-DP-1/device", "renderD135/device"})
        std::filesystem::create_directories(cards / folder);
    // The link's target does not exist, as the driver's name is the last part of the path it
    // holds.
    std::filesystem::create_symlink("../../drivers/somedriver", cards / "card7/device/driver");
    for (const auto& [name, text] : {std::pair{"vendor", "0x1af4\n"},
                                     {"subsystem_vendor", "0x0012\n"},
                                     {"subsystem_device", "0x0034\n"},
                                     {"mem_info_vram_total", "8589934592\n"}})
        nuvexatest::WriteFile(cards / "card7/device" / name, text);

    const auto adapters = EnumerateAdapters(cards.GetPath());
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_FALSE(adapters[0].name.empty());
    const GraphicsAdapter& card = adapters[1];
    // The device id is 0 because no device file was written. The subsystem id has the device in
    // its upper half: 0x0034 << 16 | 0x0012 is 0x340012.
    EXPECT_EQ(std::tie(card.name, card.vendorId, card.deviceId, card.subsystemId, card.videoMemory),
              std::tuple("somedriver", 0x1af4u, 0u, 0x340012u, 8ull << 30));
}
