/*
 * Draws pictures into test windows and checks some of their pixels. The View helper ties a window
 * to a surface: a change of the window arrives through the device callback in a mailbox, and the
 * test then draws the same layer tree again. The tests run for three device kinds and cover
 * exposing, resizing, and destroying a window while another thread draws into it.
 */
#include "model/layer/NXLayerTransaction.h"
#include "output/SurfaceRenderThread.h"
#include "tests/support/Mailbox.h"
#include "tests/support/scene/Scene.h"
#include "tests/support/window/TestWindow.h"

#include <thread>

namespace NuvexaIF {
namespace {

using namespace nuvexatest;

// A surface on a window that shows a 2:1 picture, white at its top left, and draws it again when asked to.
class View {
public:
    View(NXDeviceKind inKind, const RGB& inColor, int inDepth = 24)
        : mWindow(128, 64, inDepth), mSurface(inKind, nullptr), mColor(inColor)
    {
        const Texel texel{uint8_t(inColor.red), uint8_t(inColor.green), uint8_t(inColor.blue), 255};
        mRoot->mStillFrameRef = PaintFrame({tovikmediatypes::kPixelFormat_BGRA_4444_8u, 64, 32}, [&](int inX, int inY) {
            return inX < 16 && inY < 8 ? Texel{255, 255, 255, 255} : texel;
        });
        const NXPlayerOptions options = MakeDeviceOptions(inKind, mWindow.GetId());
        // The callback holds its own share of the mailbox, so a late notice can't reach a
        // destroyed one.
        mSurface.AttachDevice(&options, [repaints = mRepaints](SurfaceChangedEnum inChange, double,
                                                               const std::string&) { repaints->Put(inChange); });
    }

    void Draw() { mSurface.RenderLayerTree(NXLayerTransaction::Create(mRoot), nullptr); }

    // Makes a change that must ask for a repaint, and answers that.
    void Repaint(const std::function<void()>& inChange)
    {
        // Older notices are dropped first, so that the one taken below comes from this change.
        mRepaints->TakeAll();
        inChange();
        EXPECT_EQ(mRepaints->Take(), SurfaceChangedEnum::kNeedsRepaint);
        Draw();
    }

    // The 64 by 32 picture is shown at twice its size, so its white corner covers 32 by 16 pixels.
    // Being at one corner, it also gives away a flipped or mirrored picture.
    void ExpectPicture(int inTop = 0) const
    {
        EXPECT_TRUE(mWindow.Shows(8, inTop + 56, mColor));
        EXPECT_TRUE(mWindow.Shows(120, inTop + 8, mColor));
        EXPECT_TRUE(mWindow.Shows(8, inTop + 8, kWhite));
    }

    // Declared before the surface, so the window is destroyed after it.
    TestWindow mWindow;

private:
    const std::shared_ptr<Mailbox<SurfaceChangedEnum>> mRepaints = std::make_shared<Mailbox<SurfaceChangedEnum>>();
    const std::shared_ptr<NXRootLayer> mRoot = std::make_shared<NXRootLayer>(kRootLayerName, 64, 32, 0);
    NXSurface mSurface;
    const RGB mColor;
};

using WindowDrawing = testing::TestWithParam<NXDeviceKind>;

INSTANTIATE_TEST_SUITE_P(, WindowDrawing,
                         testing::Values(NXDeviceKind::kOpenGL, NXDeviceKind::kDirect2D, NXDeviceKind::kDirect3D11),
                         testing::PrintToStringParamName());

TEST_P(WindowDrawing, IsRightAtFirstAfterAnExposeAndAfterAResize)
{
    for (const int depth : {24, 32}) {
        View view(GetParam(), kRed, depth);
        view.Draw();
        view.ExpectPicture();

        view.Repaint([&] { view.mWindow.Expose(); });
        view.ExpectPicture();

        view.Repaint([&] { view.mWindow.Resize(128, 128); });
        // The 2:1 picture fills 128 by 64 of the 128 by 128 window, which leaves 32 black rows
        // above and below.
        EXPECT_TRUE(view.mWindow.Shows(8, 8, kBlack));
        view.ExpectPicture(32);
    }
}

TEST_P(WindowDrawing, SurfacesKeepTheirOwnPicturesAndSurviveAnothersWindow)
{
    View red(GetParam(), kRed);
    View green(GetParam(), kGreen);
    View doomed(GetParam(), kBlue);
    doomed.Draw();
    doomed.ExpectPicture();
    {
        const std::jthread drawing([&](const std::stop_token& inStop) {
            // Leaving the block requests the stop and joins, after the window is gone; the 20
            // further rounds then surely draw to a destroyed window.
            for (int more = 20; !inStop.stop_requested() || more-- > 0; GetSurfaceRenderExecutor().Drain())
                doomed.Draw();
        });
        red.Draw();
        doomed.mWindow.Destroy();
    }
    green.Draw();
    red.ExpectPicture();
    green.ExpectPicture();
    EXPECT_TRUE(glsupported);
}

} // namespace

} // namespace NuvexaIF
