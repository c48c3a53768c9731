// What one 1080p frame costs on the OpenGL device, with its upload and its read-back.
#include "model/layer/NXLayerTransaction.h"
#include "output/opengl/GLStartup.h"
#include "output/opengl/GLTarget.h"
#include "platform/glcontext/GLContext.h"
#include "tests/support/scene/Scene.h"

#include <chrono>
#include <cstdio>

namespace NuvexaIF {
namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// The median, which a busy machine disturbs least.
double MillisecondsPerFrame(const std::function<void()>& inDraw)
{
    std::vector<double> times(101);
    for (double& time : times) {
        const auto start = std::chrono::steady_clock::now();
        inDraw();
        time = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    std::ranges::sort(times);
    return times[times.size() / 2];
}

double MeasureTransferAlone(const NXStillFrame& inFrame)
{
    const auto context = CreateCheckedContext();
    const auto target = GLTarget::Create(kWidth, kHeight, GLTarget::Stencil::kNone);
    target->BindFramebuffer();
    target->BindTexture();
    std::vector<uint8_t> pixels(inFrame.GetHeader().GetPixelDataSize());
    return MillisecondsPerFrame([&] {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, inFrame.GetRow(0));
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    });
}

void Run()
{
    const auto video = MakeFlatFrame(kWidth, kHeight, {200, 100, 0, 255});
    const double transfer = MeasureTransferAlone(*video);
    std::printf("%-34s %6.2f ms\n", "upload and read-back alone", transfer);

    OffscreenSurface surface(NXDeviceKind::kOpenGL, kWidth, kHeight);
    const auto measure = [&](const char* inName, const std::function<void(NXLayerTransaction&)>& inAddMore) {
        const auto frame =
            NXLayerTransaction::Create(std::make_shared<NXRootLayer>(kRootLayerName, kWidth, kHeight, 0));
        ShowOnce(*frame, AddLayer(*frame->mRootLayer, kWidth / 2, kHeight / 2, kWidth, kHeight), video);
        inAddMore(*frame);
        const double time = MillisecondsPerFrame([&] { surface.Get().RenderLayerTree(frame, nullptr); });
        std::printf("%-34s %6.2f ms, %.2f times that\n", inName, time, time / transfer);
    };
    measure("one full layer (at most 1.5)", [](NXLayerTransaction&) {});
    measure("that under a 480x270 still", [](NXLayerTransaction& ioFrame) {
        AddLayer(*ioFrame.mRootLayer, 340, 235, 480, 270).mStillFrameRef = MakeFlatFrame(480, 270, {0, 0, 255, 200});
    });
    measure("a fade of two", [](NXLayerTransaction& ioFrame) {
        NXLayer& upper = AddLayer(*ioFrame.mRootLayer, kWidth / 2, kHeight / 2, kWidth, kHeight);
        upper.mLayerProperties.mValues[kNXOpacity] = 0.5f;
        ShowOnce(ioFrame, upper, MakeFlatFrame(kWidth, kHeight, {0, 100, 200, 255}));
    });
}

} // namespace

} // namespace NuvexaIF

int main()
{
    NuvexaIF::Run();
}
