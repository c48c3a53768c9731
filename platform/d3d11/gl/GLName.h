#pragma once

#include "platform/glcontext/GLContext.h"
#include "platform/glcontext/OpenGL.h"

namespace d3d11 {

// Every object shares in its context, which therefore dies last.
using SharedContext = std::shared_ptr<platform::GLContext>;

// Owns one OpenGL object, and deletes it in its own context whichever is current.
class GLName {
public:
    using Deleter = void (*)(GLuint);

    GLName(SharedContext inContext, GLuint inName, Deleter inDelete)
        : mContext(std::move(inContext)), mName(inName), mDelete(inDelete)
    {}
    GLName(GLName&&) = default;
    ~GLName()
    {
        if (mContext && mContext->MakeCurrent())
            mDelete(mName);
    }

    // Makes the context current and calls a glCreate function, some of which take a target first.
    template <auto& kCreate, auto& kDelete>
    static GLName Create(const SharedContext& inContext, auto... inTarget)
    {
        inContext->MakeCurrent();
        GLuint name = 0;
        kCreate(inTarget..., 1, &name);
        return {inContext, name, [](GLuint inName) { kDelete(1, &inName); }};
    }

    operator GLuint() const { return mName; }
    void MakeCurrent() const { mContext->MakeCurrent(); }

private:
    SharedContext mContext;
    GLuint mName;
    Deleter mDelete;
};

// Runs calls that allocate, and says whether the driver accepted them all.
bool DriverAccepts(auto inCalls)
{
    glGetError();
    inCalls();
    return glGetError() == GL_NO_ERROR;
}

// The row of a table that is indexed by an enumeration.
template <typename Row, size_t N>
constexpr const Row& At(const Row (&inTable)[N], auto inEnumerator)
{
    return inTable[static_cast<size_t>(inEnumerator)];
}

} // namespace d3d11
