/*
 * Checks that a core and a compatibility context can take turns on one thread, with state set in
 * the first not showing in the second, and the second surviving the first.
 */
#include "platform/glcontext/GLContext.h"
#include "platform/glcontext/OpenGL.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

GLint Query(GLenum inName)
{
    // glGetIntegerv writes nothing when it fails, so an unknown name reads as 0.
    GLint value = 0;
    glGetIntegerv(inName, &value);
    return value;
}

} // namespace

TEST(GLContext, BothProfilesTakeTurnsOnOneThread)
{
    auto core = GLContext::Create(GLProfile::kCore45);
    const auto compatibility = GLContext::Create(GLProfile::kCompatibility);
    ASSERT_TRUE(core && compatibility && core->MakeCurrent());
    ASSERT_EQ(GLContext::LoadEntryPoints(), std::nullopt);
    EXPECT_EQ(Query(GL_CONTEXT_PROFILE_MASK), GL_CONTEXT_CORE_PROFILE_BIT);
    // Moves the core context away from the default origin, so that a leak into the other context
    // would show below.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);

    ASSERT_TRUE(compatibility->MakeCurrent());
    core.reset();
    EXPECT_EQ(Query(GL_CLIP_ORIGIN), GL_LOWER_LEFT);
    EXPECT_EQ(Query(GL_RED_BITS), 8);
    EXPECT_EQ(Query(GL_STENCIL_BITS), 8);
}
