#pragma once

#include "GPUDevice/device/gpu_caps.h"
#include "GPUDevice/device/gpu_memory.h"
#include "GPUDevice/device/gpu_options.h"
#include "GPUDevice/resources/gpu_backbuffer.h"
#include "GPUDevice/resources/gpu_blend_state.h"
#include "GPUDevice/resources/gpu_depth_state.h"
#include "GPUDevice/resources/gpu_material.h"
#include "GPUDevice/resources/gpu_polygon_state.h"
#include "GPUDevice/resources/gpu_query.h"
#include "GPUDevice/resources/gpu_target_array.h"
#include "GPUDevice/resources/gpu_vertex_array.h"

namespace NuvexaIF {

class gpu_context;
class gpu_system_interface;

// Makes the resources and keeps them in one registry for each type. Used by one thread at a time.
//
// Every Create first looks the name up, and answers what it finds there whatever the other arguments say. A failure
// answers null and leaves nothing behind. Creations and lookups hand out borrowed pointers: hold a gpu_ptr to keep a
// resource through a purge.
class gpu_device : public gpu_ref {
public:
    using Caps = gpu_caps;
    using Options = gpu_options;

    gpu_device();
    ~gpu_device() override;

    // Start-up, in this order: gpu_device_startup.cpp and gpu_device_defaults.cpp

    // Neither is owned.
    void SetSystem(gpu_system_interface* system) { fSystem = system; }
    void SetContext(gpu_context* context) { fContext = context; }
    void SetOptions(const Options& options) { fOptions = options; }
    bool CreateDeviceDX(uint32_t width, uint32_t height, d3d11::HWND window);
    // Learns the capabilities and makes the query that Finish waits on.
    bool Init();
    // The formats, standard states and one-texel textures.
    void InitDefaults();
    // Needs the shader "DynDrawVDVS".
    void InitDynamicDraw();

    static const char* GetFeatureLevelName(gpu_feature_level level);
    static gpu_feature_level GetFeatureLevelFromShaderVersion(uint32_t version);

    const Caps& GetCaps() const { return fCaps; }
    const Options& GetOptions() const { return fOptions; }
    gpu_feature_level GetFeatureLevel() const { return fFeatureLevel; }
    const gpu_memory& GetMemory() const { return fMemory; }
    gpu_context* GetContext() const { return fContext; }
    const d3d11::ComPtr<d3d11::ID3D11Device>& GetDeviceDX() const { return fDeviceDX; }
    const d3d11::ComPtr<d3d11::ID3D11DeviceContext>& GetContextDX() const { return fContextDX; }
    gpu_vertex_array* GetDynamicDraw() const { return fDynamicDraw; }
    gpu_query* GetSyncQuery() const { return fSyncQuery; }

    // Lookups

    gpu_backbuffer* GetBackbuffer(const gpu_tag& name) const { return Find<gpu_backbuffer>(name); }
    gpu_blend_state* GetBlendState(const gpu_tag& name) const { return Find<gpu_blend_state>(name); }
    gpu_buffer* GetBuffer(const gpu_tag& name) const { return Find<gpu_buffer>(name); }
    gpu_buffer_decl* GetBufferDecl(const gpu_tag& name) const { return Find<gpu_buffer_decl>(name); }
    gpu_depth_state* GetDepthState(const gpu_tag& name) const { return Find<gpu_depth_state>(name); }
    gpu_material* GetMaterial(const gpu_tag& name) const { return Find<gpu_material>(name); }
    gpu_polygon_state* GetPolygonState(const gpu_tag& name) const { return Find<gpu_polygon_state>(name); }
    gpu_program* GetProgram(const gpu_tag& name) const { return Find<gpu_program>(name); }
    gpu_query* GetQuery(const gpu_tag& name) const { return Find<gpu_query>(name); }
    gpu_sampler_state* GetSamplerState(const gpu_tag& name) const { return Find<gpu_sampler_state>(name); }
    gpu_shader* GetShader(const gpu_tag& name) const { return Find<gpu_shader>(name); }
    gpu_target_array* GetTargetArray(const gpu_tag& name) const { return Find<gpu_target_array>(name); }
    gpu_texture* GetTexture(const gpu_tag& name) const { return Find<gpu_texture>(name); }
    gpu_texture_format* GetTextureFormat(const gpu_tag& name) const { return Find<gpu_texture_format>(name); }
    gpu_vertex_array* GetVertexArray(const gpu_tag& name) const { return Find<gpu_vertex_array>(name); }
    static d3d11::ID3D11DeviceChild* GetDeviceChildDX(const gpu_resource* r) { return r->GetDeviceChildDX(); }

    // Lifetime: gpu_device.cpp

    // Keeps the resource through every purge. Null is logged as a failed creation.
    void AddDefaultResource(gpu_resource* resource);
    // Destroys the resources that only their registry holds.
    void PurgeResources(gpu_resource_type type);
    void PurgeAllResources();
    // Frees the resource's name; the resource lives on while others hold it.
    void ReleaseInternalRef(gpu_resource* resource);
    // Drops the device's references. The queries go only with the device itself.
    void Cleanup();
    void Shutdown() { Cleanup(); }
    // Rewinds the dynamic draw buffers and the frame's memory total.
    void BeginFrame();

    // For gpu_resource. The link expires when the device's destruction begins.
    std::weak_ptr<gpu_device> GetWeakLink() const { return fLink; }
    void OnResourceDeleted(gpu_resource* resource);

    // Buffers: gpu_device_buffers.cpp

    // Needs a vertex shader called name + "VS" that takes the declaration's elements.
    gpu_buffer_decl* CreateBufferDecl(const gpu_tag& name, const char* decl);
    gpu_buffer* CreateVertexBuffer(const gpu_tag& name, gpu_buffer_decl* decl, uint32_t count, uint32_t flags);
    gpu_buffer* CreateIndexBuffer(const gpu_tag& name, uint32_t indexSize, uint32_t count, uint32_t flags);
    gpu_buffer* CreateParamBuffer(const gpu_tag& name, uint32_t slots, uint32_t flags);
    // Direct3D has no pixel buffers.
    gpu_buffer* CreatePixelBuffer(const gpu_tag&, uint32_t, uint32_t) { return nullptr; }
    gpu_vertex_array* CreateVertexArray(const gpu_tag& name, gpu_buffer* vertexBuffer, gpu_buffer* indexBuffer);
    // Makes the array with its parts name + "VD", name + "VB" and, if there are indices, name + "IB".
    gpu_vertex_array* CreateDynamicVertexArray(const gpu_tag& name, uint32_t indexCount, uint32_t vertexCount,
                                               const char* decl);

    // Writes elements after the last append, or from the start when they do not fit there, and says where.
    bool AppendBuffer(gpu_buffer* buffer, const void* data, uint32_t count, uint32_t* first);
    bool AppendBufferData(gpu_buffer* buffer, const void* data, uint32_t bytes, uint32_t byteOffset);
    // Appends the indices with baseVertex added to each.
    bool AppendIndexBufferInternal(gpu_buffer* buffer, const void* indices, uint32_t count, uint32_t* first,
                                   int32_t baseVertex);
    // An update of a dynamic buffer from element 0 discards the rest of it.
    void UpdateBuffer(gpu_buffer* buffer, uint32_t first, uint32_t count, const void* data);
    void UpdateBufferDX(gpu_buffer* buffer, uint32_t byteOffset, uint32_t byteCount, const void* data);
    // Uploads the block's registers, if it has any. False when it has no buffer for them.
    bool UpdateParams(const gpu_param_block& params);

    using semantic_slot = std::pair<gpu_tag, uint32_t>;
    // The attribute slot of each vertex input name, or of each of those names with a trailing underscore.
    static std::span<const semantic_slot> GetSemanticSlots(bool trailingUnderscore);
    // The attribute slot of a vertex input such as "uv0".
    bool GetSemanticSlot(const gpu_tag& name, uint32_t* slot) const;
    bool GetStandardSemanticSlots(uint32_t* position, uint32_t* uv0, uint32_t* color, uint32_t* normal,
                                  uint32_t* tangent) const;

    // Textures: gpu_device_textures.cpp

    gpu_texture_format* CreateTextureFormat(const gpu_tag& name, uint32_t bitsPerPixel, uint32_t components,
                                            uint32_t blockWidth, uint32_t blockHeight, uint32_t flags);
    const char* GetTextureFormatName(uint32_t formatDX) const;

    gpu_texture* CreateTexture2D(const gpu_tag& name, uint32_t width, uint32_t height, uint32_t flags,
                                 gpu_texture_format* format, gpu_sampler_state* sampler);
    gpu_texture* CreateTargetTexture(const gpu_tag& name, uint32_t width, uint32_t height, uint32_t flags,
                                     gpu_texture_format* format, gpu_sampler_state* sampler);
    gpu_texture* CreateTexture3D(const gpu_tag& name, uint32_t width, uint32_t height, uint32_t depth, uint32_t flags,
                                 gpu_texture_format* format, gpu_sampler_state* sampler);
    gpu_texture* CreateTextureCube(const gpu_tag& name, uint32_t size, uint32_t flags, gpu_texture_format* format,
                                   gpu_sampler_state* sampler);
    gpu_texture* CreateTextureInternal(const gpu_tag& name, gpu_texture_type type, uint32_t width, uint32_t height,
                                       uint32_t depth, uint32_t flags, gpu_texture_format* format,
                                       gpu_sampler_state* sampler);
    // A "FmtR8u" texture, from a file or from its contents.
    gpu_texture* CreateTextureFromDDS(const gpu_tag& name, const char* path);
    gpu_texture* CreateTextureFromDDS(const gpu_tag& name, std::span<const std::byte> contents);

    // Writes the first levels; of a cube, face 0 only.
    void UpdateTexture(gpu_texture* texture, const gpu_mip_data* levels, uint32_t count);
    // From 0, the first to be evicted, to 4.
    void SetTexturePriority(gpu_texture* texture, uint32_t priority);
    // The staging texture, at least this large. Replacing it purges the textures.
    gpu_texture* GetReadbackTexture(uint32_t width, uint32_t height, gpu_texture_format* format);

    // Targets: gpu_device_targets.cpp

    // Makes the array with its textures name + "Color" and name + "Depth". Either format may be null.
    gpu_target_array* CreateTarget(const gpu_tag& name, uint32_t width, uint32_t height,
                                   gpu_texture_format* colorFormat, gpu_texture_format* depthFormat);
    gpu_target_array* CreateTargetArray(const gpu_tag& name, gpu_texture* color, gpu_texture* depth);
    gpu_backbuffer* CreateBackbuffer(const gpu_tag& name, uint32_t width, uint32_t height, gpu_texture_format* format);
    // Replaces the backbuffer, which nobody may hold, by one of the same name and the system's size.
    // When that size is refused, the old one stays.
    bool ResizeBackbuffer();
    void Present();

    // States and queries: gpu_device_states.cpp

    gpu_blend_state* CreateBlendState(const gpu_tag& name, const gpu_blend_desc& desc);
    gpu_depth_state* CreateDepthState(const gpu_tag& name, const gpu_depth_desc& desc);
    gpu_polygon_state* CreatePolygonState(const gpu_tag& name, const gpu_polygon_desc& desc);
    gpu_sampler_state* CreateSamplerState(const gpu_tag& name, const gpu_sampler_desc& desc);
    gpu_query* CreateQuery(const gpu_tag& name, gpu_query_type type);
    // With room for the query's size it waits for the result; with null it asks whether there is one yet.
    bool GetQueryData(gpu_query* query, void* data);

    // Shaders: gpu_device_shaders.cpp

    // Always fails: the layer has no compiler.
    gpu_shader* CreateShader(const gpu_tag& name, const char* source, gpu_shader_kind kind, gpu_feature_level level);
    gpu_shader* CreateShaderBinary(const gpu_tag& name, const void* bytecode, uint32_t size, gpu_shader_kind kind,
                                   const gpu_param_block& params, uint32_t word1, uint32_t word2);
    gpu_program* CreateProgram(const gpu_tag& name, gpu_shader* vertex, gpu_shader* pixel);
    gpu_material* CreateMaterial(const gpu_tag& name, gpu_program* program);
    // At the next ReplaceShaders, every program that uses the registered shader of that name takes this one.
    void AddShaderReplacement(const gpu_tag& name, gpu_shader* shader) { fShaderReplacements[name] = shader; }
    void ReplaceShaders();

    // Dumps: gpu_device_print.cpp

    void Print() const;
    void PrintCaps() const;
    void PrintOptions() const;
    void PrintCounts() const;
    void PrintResources(gpu_resource_type type) const;
    void PrintAllResources() const;

private:
    using registry = std::map<gpu_tag, gpu_ptr<gpu_resource>>;

    registry& RegistryOf(gpu_resource_type type) { return fRegistries[static_cast<size_t>(type)]; }
    const registry& RegistryOf(gpu_resource_type type) const { return fRegistries[static_cast<size_t>(type)]; }

    template <typename T>
    T* Find(const gpu_tag& name) const
    {
        const registry& resources = RegistryOf(T::kType);
        const auto found = resources.find(name);
        return found == resources.end() ? nullptr : static_cast<T*>(found->second.Get());
    }

    // The three steps of a creation: FindExisting, Make, and Register once nothing more can fail.
    template <typename T>
    T* FindExisting(const gpu_tag& name) const
    {
        T* const existing = Find<T>(name);
        if (existing)
            GPU_INFO("Create %s ignored.  Found existing rsrc\n", name.Text());
        return existing;
    }

    template <typename T>
    gpu_ptr<T> Make(const gpu_tag& name, uint32_t size)
    {
        gpu_ptr<T> resource = gpu_new<T>();
        resource->Init(name, T::kType, size, this);
        OnResourceCreated(resource);
        return resource;
    }

    template <typename T>
    T* Register(const gpu_ptr<T>& resource)
    {
        RegistryOf(T::kType).emplace(resource->Name(), resource.Get());
        return resource;
    }

    void OnResourceCreated(gpu_resource* resource);

    void InitCaps();
    void InitFormats();
    void InitFormatsDX();
    void InitDefaultStates();
    void InitDefaultTextures();

    template <typename State, typename Desc, typename CreateDX>
    State* CreateState(const gpu_tag& name, const Desc& desc, CreateDX createDX);
    gpu_buffer* CreateBuffer(const gpu_tag& name, gpu_buffer_kind kind, uint32_t elementSize, uint32_t count,
                             uint32_t flags);
    bool WriteDynamicBuffer(gpu_buffer& buffer, uint32_t byteOffset, uint32_t byteCount, const void* data,
                            bool discard);
    bool CheckAutoGenMips(const gpu_texture_format& format, bool isPow2) const;
    void AssertTextureLimits(const gpu_texture& texture) const;
    bool WriteDynamicLevel(const gpu_texture& texture, uint32_t level, const gpu_mip_data& data);

    gpu_feature_level fFeatureLevel = gpu_feature_level::Level9_3;
    d3d11::ComPtr<d3d11::ID3D11Device> fDeviceDX;
    d3d11::ComPtr<d3d11::ID3D11DeviceContext> fContextDX;
    d3d11::ComPtr<d3d11::IDXGISwapChain> fSwapChainDX;

    gpu_ptr<gpu_vertex_array> fDynamicDraw;
    std::vector<std::byte> fRebasedIndices;
    gpu_ptr<gpu_texture> fReadbackTexture;
    gpu_ptr<gpu_query> fSyncQuery;
    Caps fCaps;
    Options fOptions;
    gpu_memory fMemory;
    std::array<registry, kNumResourceTypes> fRegistries;
    std::map<gpu_tag, gpu_ptr<gpu_shader>> fShaderReplacements;
    std::vector<gpu_ptr<gpu_resource>> fDefaultResources;

    gpu_system_interface* fSystem = nullptr;
    gpu_context* fContext = nullptr;
    std::shared_ptr<gpu_device> fLink; // owns nothing; see GetWeakLink
};

} // namespace NuvexaIF
