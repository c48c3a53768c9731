#pragma once

#include <complex>
#include <memory>
#include <span>

namespace NuvexaIF {

// A forward real FFT of one power-of-two size, with its own buffers. One thread uses it at a time.
class FFTTransform {
public:
    explicit FFTTransform(size_t inSize);
    ~FFTTransform();

    // To be filled whole before each transform.
    std::span<float> GetInput();

    // Bins 0 to size / 2, unscaled. They last until the next transform. All are 0 for a size that cannot be planned.
    std::span<const std::complex<float>> Forward();

private:
    struct Plan;
    std::unique_ptr<Plan> mPlan;
};

} // namespace NuvexaIF
