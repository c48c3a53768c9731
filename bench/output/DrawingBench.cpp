// What one 1080p frame costs on the OpenGL device, with its upload and its read-back.
#include "bench/support/Report.h"
#include "model/layer/NXLayerTransaction.h"
#include "output/SurfaceRenderThread.h"
#include "output/opengl/GLStartup.h"
#include "output/opengl/GLTarget.h"
#include "platform/glcontext/GLContext.h"
#include "tests/support/scene/Scene.h"

namespace NuvexaIF {
namespace {

using namespace nuvexatest;

constexpr int kWidth = 1920, kHeight = 1080;
// An odd count gives the median a middle run of its own: index 100 of 201.
constexpr int kRuns = 201;

// Upload and read-back alone, in a context of their own.
class Transfer {
public:
    void Run(const NXStillFrame& inFrame)
    {
        // GL calls go to whichever context is current on the thread, so this one is claimed on
        // each run, whatever the draw before it left current.
        mContext->MakeCurrent();
        mTarget->BindFramebuffer();
        mTarget->BindTexture();
        // Row 0 stands for the whole picture, so with GL's default unpacking the rows must follow
        // one another without gaps, 4 * 1920 = 7680 bytes each.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, inFrame.GetRow(0));
        // Reading into client memory returns only when the pixels are there, so the time covers
        // the upload's completion too.
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, mPixels.data());
    }

    // The body runs before the members go, so the target is destroyed with its own context
    // current.
    ~Transfer() { mContext->MakeCurrent(); }

private:
    // Declared before the target, so that the context is made first and destroyed last.
    const std::unique_ptr<platform::GLContext> mContext = CreateCheckedContext();
    const std::optional<GLTarget> mTarget = GLTarget::Create(kWidth, kHeight);
    std::vector<uint8_t> mPixels = std::vector<uint8_t>(4 * kWidth * kHeight);
};

void AddStill(NXLayerTransaction& ioFrame)
{
    // A layer's position is its centre, as with the full-size layers at half the width and height,
    // so the still's corner lies at 340 - 240 and 235 - 135, or (100, 100).
    AddLayer(*ioFrame.mRootLayer, 340, 235, 480, 270).mStillFrameRef = MakeFlatFrame(480, 270, {0, 0, 255, 200});
}

void AddFadingVideo(NXLayerTransaction& ioFrame)
{
    NXLayer& upper = AddLayer(*ioFrame.mRootLayer, kWidth / 2, kHeight / 2, kWidth, kHeight);
    upper.mLayerProperties.mValues[kNXOpacity] = 0.5f;
    ShowOnce(ioFrame, upper, MakeFlatFrame(kWidth, kHeight, {0, 100, 200, 255}));
}

// On the surfaces' thread, which is where an export draws from.
void Run(Report& ioReport, NXSurface& ioSurface)
{
    const auto video = MakeFlatFrame(kWidth, kHeight, {200, 100, 0, 255});
    Transfer transfer;
    const auto measure = [&](const std::function<void(NXLayerTransaction&)>& inAddMore) {
        const auto frame =
            NXLayerTransaction::Create(std::make_shared<NXRootLayer>(kRootLayerName, kWidth, kHeight, 0));
        ShowOnce(*frame, AddLayer(*frame->mRootLayer, kWidth / 2, kHeight / 2, kWidth, kHeight), video);
        inAddMore(*frame);
        // A failed draw would pass for a very fast one, so it ends the benchmark.
        const auto draw = [&](int) {
            if (!ioSurface.RenderLayerTree(frame, nullptr))
                throw std::runtime_error("The frame was not drawn");
        };
        return Ratio(Compare(kRuns, draw, [&](int) { transfer.Run(*video); }));
    };
    ioReport.AtMost("Draw one full 1080p layer, against upload and read-back alone", measure([](auto&) {}), 1.5);
    ioReport.Note("Draw that under a 480x270 still", measure(AddStill));
    ioReport.Note("Draw a fade of two", measure(AddFadingVideo));
}

} // namespace
} // namespace NuvexaIF

int main()
{
    using namespace NuvexaIF;
    Report report;
    OffscreenSurface surface(NXDeviceKind::kOpenGL, kWidth, kHeight);
    // The wait keeps the report and the surface, which the task holds by reference, alive until it
    // is done.
    GetSurfaceRenderExecutor().PostAndWait([&] { Run(report, surface.Get()); });
    return report.GetExitCode();
}
