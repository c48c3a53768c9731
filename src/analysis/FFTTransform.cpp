/*
 * Wraps libavutil's real transform behind two buffers that live as long as the object. The caller
 * fills the input, runs the transform and reads the output in place.
 */
#include "analysis/FFTTransform.h"

#include "libs/core/CHandle.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

#include <new>

namespace NuvexaIF {
namespace {

template <typename T>
tovikcore::CHandle<T, av_free> AllocateAligned(size_t inCount)
{
    // av_calloc gives memory aligned for the vector code of libavutil, and zeroed.
    void* memory = av_calloc(inCount, sizeof(T));
    if (!memory)
        throw std::bad_alloc();
    return tovikcore::CHandle<T, av_free>(static_cast<T*>(memory));
}

} // namespace

struct FFTTransform::Plan {
    size_t size;
    tovikcore::CHandle<float, av_free> input;
    tovikcore::CHandle<std::complex<float>, av_free> output;
    tovikcore::CHandle<AVTXContext, av_tx_uninit> context;
    av_tx_fn transform;
};

FFTTransform::FFTTransform(size_t inSize)
    : mPlan(new Plan{inSize, AllocateAligned<float>(inSize), AllocateAligned<std::complex<float>>(inSize / 2 + 1)})
{
    constexpr int kForward = 0;
    const float scale = 1.0f;
    AVTXContext* context = nullptr;
    // On failure the context stays null. Forward then skips the transform and returns the output
    // as it was allocated, all zeros.
    if (av_tx_init(&context, &mPlan->transform, AV_TX_FLOAT_RDFT, kForward, static_cast<int>(inSize), &scale, 0) >= 0)
        mPlan->context.reset(context);
}

// Defined here because unique_ptr can delete a Plan only where the type is complete.
FFTTransform::~FFTTransform() = default;

std::span<float> FFTTransform::GetInput()
{
    return {mPlan->input.get(), mPlan->size};
}

std::span<const std::complex<float>> FFTTransform::Forward()
{
    if (mPlan->context)
        mPlan->transform(mPlan->context.get(), mPlan->output.get(), mPlan->input.get(), sizeof(float));
    return {mPlan->output.get(), mPlan->size / 2 + 1};
}

} // namespace NuvexaIF
