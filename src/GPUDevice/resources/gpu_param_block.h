#pragma once

#include "GPUDevice/resources/gpu_buffer.h"
#include "GPUDevice/resources/gpu_param_entry.h"
#include "GPUDevice/resources/gpu_texture.h"

namespace NuvexaIF {

// A shader's named parameters with their current values. Setters ignore a name that the block does not have.
class gpu_param_block {
public:
    static constexpr uint32_t kRegisterFloats = 4;
    static constexpr uint32_t kRegisterBytes = kRegisterFloats * sizeof(float);
    static constexpr uint32_t kMaxRegisters = 4096;
    static constexpr uint32_t kMaxInputs = 16;

    // Makes room for the entries, which the caller then fills in, and zeroes the registers.
    void Init(uint32_t textures, uint32_t values, uint32_t registers, uint32_t buffers, uint32_t inputs);
    // Whether every entry has a type of its group and lies within the registers or slots.
    bool IsValid() const;
    // Indexes the values and textures by name and counts the binding slots. The block must be valid.
    void BuildIndex();

    // The data is four floats to a register; the last one may be cut to the components used.
    // A register count other than the entry's is ignored.
    void SetValue(const gpu_tag& name, const float* data, uint32_t registers);
    void SetTexture(const gpu_tag& name, gpu_texture* texture);
    void SetBuffer(const gpu_tag& name, gpu_buffer* buffer);
    void ReleaseAllTextures();
    // Takes every value and texture that the source has under the same name, type and count.
    void CopyMatching(const gpu_param_block& source);

    const gpu_param_entry* Find(const gpu_tag& name) const;
    std::span<const gpu_param_entry> BufferEntries() const { return Entries(0, fNumBuffers); }
    std::span<const gpu_param_entry> TextureEntries() const { return Entries(fNumBuffers, fNumTextures); }
    std::span<const gpu_param_entry> ValueEntries() const { return Entries(fNumBuffers + fNumTextures, fNumValues); }
    std::span<const gpu_param_entry> InputEntries() const { return std::span(fEntries).last(fNumInputs); }
    uint32_t NumRegisters() const { return static_cast<uint32_t>(fValues.size() / kRegisterFloats); }
    // The highest slot in use plus one.
    uint32_t NumTextureSlots() const { return fNumTextureSlots; }
    uint32_t NumBufferSlots() const { return fNumBufferSlots; }

    static bool IsArrayName(const gpu_tag& name);
    void Print() const;

    std::vector<gpu_param_entry> fEntries; // buffers, textures, values, inputs
    std::vector<float> fDefaults;
    std::vector<float> fValues;
    std::vector<gpu_ptr<gpu_texture>> fTextures; // by slot
    std::vector<gpu_ptr<gpu_buffer>> fBuffers;   // by slot; the first receives fValues
    bool fChanged = true;

private:
    std::span<const gpu_param_entry> Entries(size_t first, size_t count) const
    {
        return std::span(fEntries).subspan(first, count);
    }
    // Where the entry starts in fValues.
    static size_t FirstFloat(const gpu_param_entry& entry)
    {
        return size_t{entry.fRegister} * kRegisterFloats + entry.FirstComponent();
    }
    template <typename T>
    void SetSlot(gpu_ptr<T>& slot, T* object);
    void PrintValue(const gpu_param_entry& entry) const;

    std::map<gpu_tag, size_t> fIndex; // positions in fEntries, so that a copy of the block needs no repair
    uint32_t fNumBuffers = 0;
    uint32_t fNumTextures = 0;
    uint32_t fNumValues = 0;
    uint32_t fNumInputs = 0;
    uint32_t fNumTextureSlots = 0;
    uint32_t fNumBufferSlots = 0;
};

} // namespace NuvexaIF
