/*
 * Stores a shader's parameters: values in an array of four-float registers, textures and buffers
 * in arrays indexed by slot. Init sizes the storage, the caller fills in fEntries, IsValid checks
 * them and BuildIndex prepares the lookup; only then can the setters be used. They find an entry
 * by name and write to the place it gives. Replacing a texture or buffer raises fChanged, as does
 * changing a float entry that spans four or more floats.
 */
#include "GPUDevice/resources/gpu_param_block.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace NuvexaIF {
namespace {

// Registers are untyped, so a "bool" or "int" is kept as the bits of an integer.
float ToIntegerBits(float value)
{
    // The bounds are applied in double because a float cannot hold 2147483647; it would round up
    // to 2147483648, which overflows the cast. 3e9 ends as 2147483647, 2.9 truncates to 2, and a
    // NaN becomes INT32_MIN because fmax returns its other argument.
    const double bounded = std::fmin(std::fmax(double{value}, INT32_MIN), INT32_MAX);
    return std::bit_cast<float>(static_cast<int32_t>(bounded));
}

size_t FloatCount(const gpu_param_entry& entry)
{
    // Registers before the last count in full, padding included. Three registers with three
    // components in use span (3 - 1) x 4 + 3 = 11 floats.
    return (entry.RegisterCount() - 1) * gpu_param_block::kRegisterFloats + entry.ComponentCount();
}

const char* NameOrEmpty(const gpu_resource* resource)
{
    return resource ? resource->Name().Text() : "";
}

} // namespace

void gpu_param_block::Init(uint32_t textures, uint32_t values, uint32_t registers, uint32_t buffers, uint32_t inputs)
{
    fIndex.clear();
    // Widening the first term makes the whole sum size_t, so large counts cannot wrap at 32 bits.
    fEntries.resize(size_t{textures} + values + buffers + inputs);
    fTextures.resize(textures);
    fBuffers.resize(buffers);
    fDefaults.assign(size_t{registers} * kRegisterFloats, 0);
    fValues = fDefaults;
    fNumTextures = textures;
    fNumValues = values;
    fNumBuffers = buffers;
    fNumInputs = inputs;
    fNumTextureSlots = fNumBufferSlots = 0;
}

// SetValue and SetTexture index the storage straight from an entry without checking its range, so
// the entries must pass here first. Inputs are checked by position alone, whatever their type.
bool gpu_param_block::IsValid() const
{
    const auto isBuffer = [](const gpu_param_entry& e) {
        return e.fType == gpu_param_type::Block && e.fOffset < d3d11::kConstantBufferSlots;
    };
    const auto isTexture = [](const gpu_param_entry& e) {
        return e.IsSampler() && e.fOffset < d3d11::kTextureSlots && e.fRegister < d3d11::kTextureSlots;
    };
    const auto isValue = [this](const gpu_param_entry& e) {
        // A value may not run past the end of its register: two components starting at component 2
        // fit, as 2 + 2 = 4, but starting at component 3 they do not.
        return e.IsValue() && e.fCount > 0 && e.fRegister + e.RegisterCount() <= NumRegisters() &&
               e.FirstComponent() + e.ComponentCount() <= kRegisterFloats;
    };
    const auto isInput = [](const gpu_param_entry& e) { return e.fOffset < kMaxInputs; };
    return std::ranges::all_of(BufferEntries(), isBuffer) && std::ranges::all_of(TextureEntries(), isTexture) &&
           std::ranges::all_of(ValueEntries(), isValue) && std::ranges::all_of(InputEntries(), isInput);
}

void gpu_param_block::BuildIndex()
{
    fIndex.clear();
    // Covers just the textures and values, which lie between the buffers and the inputs. With 2
    // buffers, 3 textures, 4 values and 1 input, i runs from 2 to 8. If a name occurs twice,
    // emplace keeps the first.
    for (size_t i = fNumBuffers; i < fEntries.size() - fNumInputs; ++i)
        fIndex.emplace(fEntries[i].fName, i);

    fNumBufferSlots = fNumTextureSlots = 0;
    // The count reaches past the highest slot and includes gaps: entries at slots 0 and 3 give 4.
    for (const gpu_param_entry& entry : BufferEntries())
        fNumBufferSlots = std::max(fNumBufferSlots, entry.fOffset + 1);
    // A texture entry has two slots, fOffset for the texture and fRegister for the sampler, and
    // the count covers both.
    for (const gpu_param_entry& entry : TextureEntries())
        fNumTextureSlots = std::max({fNumTextureSlots, entry.fOffset + 1, entry.fRegister + 1});
    // At least one buffer slot remains even without buffer entries, because slot 0 is kept for the
    // registers.
    fBuffers.resize(std::max(fNumBufferSlots, 1u));
    fTextures.resize(fNumTextureSlots);
}

const gpu_param_entry* gpu_param_block::Find(const gpu_tag& name) const
{
    const auto found = fIndex.find(name);
    // The pointer leads into fEntries, so it must not be kept across a call to Init, which may
    // reallocate them.
    return found == fIndex.end() ? nullptr : &fEntries[found->second];
}

void gpu_param_block::SetValue(const gpu_tag& name, const float* data, uint32_t registers)
{
    const gpu_param_entry* const entry = Find(name);
    if (!entry || !entry->IsValue() || entry->RegisterCount() != registers)
        return;

    float* const stored = &fValues[FirstFloat(*entry)];
    const size_t count = FloatCount(*entry);
    // Integers are handled before the comparison below because they are stored converted: 1.0
    // becomes the bits 0x00000001, which as a float would not equal the incoming 1.0. Only the
    // first float of the data is read.
    if (registers == 1 && entry->IsInteger()) {
        *stored = ToIntegerBits(*data);
        return;
    }
    // Setting the same value again leaves fChanged alone. A NaN never equals itself, so data
    // containing one is always written.
    if (std::equal(data, data + count, stored))
        return;

    gpu_assert(!entry->IsInteger(), "no array support for bool or int\n");
    std::copy_n(data, count, stored);
    // A value that only shares a register leaves the flag alone; every bind uploads the registers regardless.
    if (count >= kRegisterFloats)
        fChanged = true;
}

template <typename T>
void gpu_param_block::SetSlot(gpu_ptr<T>& slot, T* object)
{
    // Binding the object that is already there does not raise the flag.
    if (slot != object) {
        slot = object;
        fChanged = true;
    }
}

void gpu_param_block::SetTexture(const gpu_tag& name, gpu_texture* texture)
{
    // BuildIndex has sized fTextures to cover the slot of each texture entry, so the index needs
    // no check here.
    if (const gpu_param_entry* const entry = Find(name); entry && entry->IsSampler())
        SetSlot(fTextures[entry->fOffset], texture);
}

void gpu_param_block::SetBuffer(const gpu_tag& name, gpu_buffer* buffer)
{
    // Buffers are not in fIndex, so they are searched in order. The loop goes on after a match,
    // which fills each slot listed under the name.
    for (const gpu_param_entry& entry : BufferEntries()) {
        if (entry.fName == name && entry.fOffset < fBuffers.size())
            SetSlot(fBuffers[entry.fOffset], buffer);
    }
}

void gpu_param_block::ReleaseAllTextures()
{
    // The template argument is spelled out because T cannot be deduced from nullptr. Slots that
    // are already empty do not raise fChanged.
    for (gpu_ptr<gpu_texture>& slot : fTextures)
        SetSlot<gpu_texture>(slot, nullptr);
}

void gpu_param_block::CopyMatching(const gpu_param_block& source)
{
    if (&source == this)
        return;
    // The source's index holds textures and values, so buffers are not copied. The registers of
    // the two blocks may differ, since each side is located through its own entry.
    for (const auto& [name, position] : source.fIndex) {
        const gpu_param_entry& from = source.fEntries[position];
        const gpu_param_entry* const to = Find(name);
        if (!to || to->fType != from.fType || to->fCount != from.fCount)
            continue;

        // A single integer is copied as stored bits, because SetValue would convert it a second
        // time: the bits of 5 read as a float are about 7e-45, which truncates to 0.
        if (from.IsSampler())
            SetTexture(name, source.fTextures[from.fOffset]);
        else if (from.IsInteger() && from.fCount == 1)
            fValues[FirstFloat(*to)] = source.fValues[FirstFloat(from)];
        else
            SetValue(name, &source.fValues[FirstFloat(from)], static_cast<uint32_t>(to->RegisterCount()));
    }
}

bool gpu_param_block::IsArrayName(const gpu_tag& name)
{
    // Matches a name with an index, such as "lights[0]".
    return std::strchr(name.Text(), '[') != nullptr;
}

void gpu_param_block::Print() const
{
    GPU_PRINT("Params\n");
    for (const gpu_param_entry& e : BufferEntries())
        GPU_PRINT(" b%2d: %s %s %s\n", e.fOffset, e.fName.Text(), NameOrEmpty(fBuffers[e.fOffset]), e.TypeName());
    for (const gpu_param_entry& e : TextureEntries())
        GPU_PRINT(" t%2d: [s%2d] %s %s %s\n", e.fOffset, e.fRegister, e.fName.Text(), NameOrEmpty(fTextures[e.fOffset]),
                  e.TypeName());
    for (const gpu_param_entry& e : ValueEntries())
        PrintValue(e);
    for (const gpu_param_entry& e : InputEntries())
        GPU_PRINT(" i%2d: %s %s\n", e.fOffset, e.fName.Text(), e.TypeName());
}

void gpu_param_block::PrintValue(const gpu_param_entry& entry) const
{
    // Brackets the components that belong to the entry, as neighbours may share its register.
    // Starting at component 1 with two components, "<" goes before v[1] and ">" before v[3]. The
    // fifth mark closes an entry that runs to the end of the register.
    std::array<const char*, kRegisterFloats + 1> marks = {"", "", "", "", ""};
    marks[entry.FirstComponent()] = "<";
    marks[entry.FirstComponent() + entry.ComponentCount()] = ">";
    for (uint32_t r = entry.fRegister; r < entry.fRegister + entry.RegisterCount(); ++r) {
        const float* const v = &fValues[r * kRegisterFloats];
        GPU_PRINT(" v%2d: %s %s %s%f %s%f %s%f %s%f %s\n", r, entry.fName.Text(), entry.TypeName(), marks[0], v[0],
                  marks[1], v[1], marks[2], v[2], marks[3], v[3], marks[4]);
    }
}

} // namespace NuvexaIF
