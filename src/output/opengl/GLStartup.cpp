/*
 * Decides whether OpenGL can be used and describes the driver for the report. CreateCheckedContext
 * makes a context, makes it current and then runs the one-time loading and checks, which need a
 * current context. QueryOpenGLInfo serves both that check and the report, since it writes the
 * values and returns the verdict on the texture limits. A failure clears glsupported, and later
 * calls return null at once while it stays cleared.
 */
#include "output/opengl/GLStartup.h"

#include "engine/NXInterpolator.h"
#include "output/NXDevice.h"
#include "output/SurfaceRenderThread.h"
#include "output/report/ReportWriter.h"
#include "platform/glcontext/OpenGL.h"

namespace NuvexaIF {
namespace {

constexpr GLint kSmallestUsefulTexture = 1080;

struct Query {
    const char* name;
    GLenum value;
};

// The # operator takes the name before macros are expanded, so the report shows GL_VENDOR while
// the second member receives its numeric value.
#define NX_QUERY(name) (Query{#name, name})
constexpr std::array kTextQueries{NX_QUERY(GL_VENDOR), NX_QUERY(GL_RENDERER), NX_QUERY(GL_VERSION),
                                  NX_QUERY(GL_EXTENSIONS), NX_QUERY(GL_SHADING_LANGUAGE_VERSION)};
// Readers of the report know the stencil bits in both places.
constexpr std::array kFramebufferQueries{
    NX_QUERY(GL_MAX_TEXTURE_UNITS), NX_QUERY(GL_RED_BITS),        NX_QUERY(GL_GREEN_BITS),
    NX_QUERY(GL_BLUE_BITS),         NX_QUERY(GL_ALPHA_BITS),      NX_QUERY(GL_STENCIL_BITS),
    NX_QUERY(GL_DEPTH_BITS),        NX_QUERY(GL_STENCIL_BITS),    NX_QUERY(GL_ACCUM_RED_BITS),
    NX_QUERY(GL_ACCUM_GREEN_BITS),  NX_QUERY(GL_ACCUM_BLUE_BITS), NX_QUERY(GL_ACCUM_ALPHA_BITS)};
constexpr std::array kTextureLimitQueries{NX_QUERY(GL_MAX_TEXTURE_SIZE), NX_QUERY(GL_MAX_3D_TEXTURE_SIZE)};
#undef NX_QUERY

bool InitializeGLEWOnce()
{
    // Only success is remembered. The flag has no lock, which relies on the calls staying on one
    // thread.
    static bool ready = false;
    if (ready)
        return true;

    if (const auto error = platform::GLContext::LoadEntryPoints()) {
        PostStatusTextLater("glewInit failure: " + *error);
        return false;
    }
    if (!glewIsSupported("GL_VERSION_2_0  GL_EXT_framebuffer_object")) {
        PostStatusTextLater("Required extensions not supported.\r\n");
        return false;
    }
    ReportWriter report;
    // The description is posted even when the limits fall short, so the host can see which driver
    // was turned down.
    ready = QueryOpenGLInfo(report);
    PostStatusTextLater(tovikcore::UTF16to8(report.GetText()));
    if (!ready)
        PostStatusTextLater("Video card not sufficent to support OGL.\r\n");
    return ready;
}

} // namespace

std::unique_ptr<platform::GLContext> CreateCheckedContext()
{
    if (!glsupported)
        return nullptr;
    auto context = platform::GLContext::Create(platform::GLProfile::kCompatibility);
    // The order matters: entry points are loaded through the current context. A context that fails
    // here is destroyed on return.
    if (context && context->MakeCurrent() && InitializeGLEWOnce())
        return context;
    glsupported = false;
    return nullptr;
}

bool QueryOpenGLInfo(ReportWriter& ioReport)
{
    for (const auto [name, value] : kTextQueries)
        ioReport.WriteTextElement(name, platform::GetGLString(value));
    for (const auto [name, value] : kFramebufferQueries)
        ioReport.WriteNumberElement(name, platform::GetGLInteger(value));
    // This query writes two numbers, width and height, so it needs an array.
    std::array<GLint, 2> viewport{};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport.data());
    ioReport.WriteTextElement("GL_MAX_VIEWPORT_DIMS", tovikcore::Concat(viewport[0], ",", viewport[1]));
    for (const auto [name, value] : kTextureLimitQueries)
        ioReport.WriteNumberElement(name, platform::GetGLInteger(value));

    // Both limits must hold: a 2D limit of 1024 fails and 2048 passes, and the 3D limit must take
    // a lookup table's full side.
    return platform::GetGLInteger(GL_MAX_TEXTURE_SIZE) >= kSmallestUsefulTexture &&
           platform::GetGLInteger(GL_MAX_3D_TEXTURE_SIZE) >= NXInterpolator::kPointsPerAxis;
}

void WriteOpenGLInfo(ReportWriter& ioReport)
{
    // The context has to live through the query, so it is held until the end of the if statement.
    if (const auto context = CreateCheckedContext())
        QueryOpenGLInfo(ioReport);
}

} // namespace NuvexaIF
