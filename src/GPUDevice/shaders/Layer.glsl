// What the GPU layer itself looks for.

[Fragment] name=DrawVertex
[Param]
in vec3 position;
in vec2 uv0;
in vec4 color;
out vec4 positiont;
out vec2 uv0;
out vec4 color;
[Code]
    outputs.uv0 = inputs.uv0;
    outputs.color = inputs.color;

[Source] name=DynDrawVDVS
[Header]
// The declaration of the dynamic vertex array is checked against these inputs.
[Ref] name=DrawVertex
[Code]
    outputs.positiont = vec4(inputs.position, 1.0);

[Source] name=SharedVS
[Header]
// The context writes the camera here, and copies each value to any shader that declares it.
[Ref] name=DrawVertex
[Param]
uniform mat4 worldToViewTfm;
uniform mat4 viewToClipTfm;
uniform mat4 worldToClipTfm;
uniform mat4 clipToViewTfm;
uniform mat4 clipToWorldTfm;
uniform mat4 viewToWorldTfm;
uniform mat4 modelToWorldTfm;
uniform mat4 modelToClipTfm;
uniform vec4 pixelDims;
uniform vec4 debugCycles;
[Code]
    outputs.positiont = vec4(inputs.position, 1.0) * worldToClipTfm;

[Source] name=VertexColorPS
[Param]
in vec4 color;
out vec4 target0;
[Code]
    outputs.target0 = inputs.color;

[Material] name=Shared vs=SharedVS ps=VertexColorPS
