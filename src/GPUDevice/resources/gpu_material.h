#pragma once

#include "GPUDevice/resources/gpu_program.h"

namespace NuvexaIF {

// What the context draws with.
class gpu_material : public gpu_resource {
public:
    static constexpr auto kType = gpu_resource_type::Material;
    static constexpr uint32_t kCharge = 1;

    void Print() const override { fProgram->Print(); }

    gpu_ptr<gpu_program> fProgram;
};

} // namespace NuvexaIF
