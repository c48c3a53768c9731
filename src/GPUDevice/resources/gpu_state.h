#pragma once

#include "GPUDevice/resources/gpu_resource.h"

namespace NuvexaIF {

// Base of the fixed-function states, which never change once they are made.
class gpu_state : public gpu_resource {};

// A state is its description and the Direct3D object made from it. It is charged the description's size.
template <gpu_resource_type kResourceType, typename Desc, typename StateDX>
class gpu_state_of : public gpu_state {
public:
    static constexpr auto kType = kResourceType;

    void Print() const override
    {
        gpu_resource::Print();
        fDesc.Print();
    }
    d3d11::ID3D11DeviceChild* GetDeviceChildDX() const override { return fStateDX.get(); }

    Desc fDesc;
    d3d11::ComPtr<StateDX> fStateDX;
};

// One row of the table that describes an enumeration, which is indexed by the enumerator.
template <typename ValueDX>
struct gpu_enum_row {
    const char* fName;
    ValueDX fValueDX;
};

template <typename Row, size_t N, typename Enum>
constexpr const Row& RowOf(const Row (&table)[N], Enum value)
{
    const auto index = static_cast<size_t>(value);
    return table[index < N ? index : 0];
}

} // namespace NuvexaIF
