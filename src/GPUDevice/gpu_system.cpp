#include "GPUDevice/gpu_system.h"

#include "libs/core/ScopeExit.h"

namespace NuvexaIF {

bool gpu_system::SetWindow(const gpu_tag& name, d3d11::HWND window, uint32_t width, uint32_t height)
{
    fName = name;
    fWindow = window;
    SetSize(width, height);
    return true;
}

bool gpu_system::Init(const GenOptions& gen, const gpu_device::Options& options)
{
    MakeCurrent(true);
    const tovikcore::ScopeExit leave([this] { MakeCurrent(false); });

    fGen = gpu_new<gpu_gen>();
    fGen->SetDirs(gen.fShaderDir, gen.fShaderDir);
    fGen->SetSystem(this);
    fContext = gpu_new<gpu_context>();
    fDevice = gpu_new<gpu_device>();
    fDevice->SetSystem(this);
    fDevice->SetContext(fContext);
    fDevice->SetOptions(options);

    uint32_t width = 0, height = 0;
    GetSize(&width, &height);
    if (!fDevice->CreateDeviceDX(width, height, GetWindowHandle()))
        return false;
    fContext->SetContextDX(fDevice);
    if (!fDevice->Init() || !fContext->Init())
        return false;

    if (options.fVerbose)
        PrintGenOptions(gen);
    fGen->ApplyOptions(gen);
    if (!fGen->Load(gen.fRunType))
        return false;

    fDevice->InitDefaults();
    fDevice->InitDynamicDraw();
    if (options.fVerbose) {
        fDevice->Print();
        fContext->Print();
    }
    return true;
}

} // namespace NuvexaIF
