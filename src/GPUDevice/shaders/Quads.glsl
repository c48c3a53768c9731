// Flat colour, composited targets and text.

[Source] name=QuadVS
[Ref] name=DrawVertex
[Param]
uniform mat4 videoMatrix;
[Code]
    outputs.positiont = vec4(inputs.position, 1.0) * videoMatrix;

[Fragment] name=Textured
[Param]
uniform sampler2D videoTexture;
in vec2 uv0;
in vec4 color;
out vec4 target0;

[Source] name=TexQuadPS
[Ref] name=Textured
[Code]
    outputs.target0 = texture(videoTexture, inputs.uv0) * inputs.color;

[Source] name=TexRedQuadPS
[Ref] name=Textured
[Code]
    // The font has one channel. Text is drawn without blending, so each glyph comes on its own black cell.
    outputs.target0 = vec4(texture(videoTexture, inputs.uv0).rrr, 1.0) * inputs.color;

[Material] name=MyDrawQuad vs=QuadVS ps=VertexColorPS
[Material] name=MyDrawTexQuad vs=QuadVS ps=TexQuadPS
[Material] name=MyDrawTexRedQuad vs=QuadVS ps=TexRedQuadPS
