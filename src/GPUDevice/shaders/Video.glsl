// One material for each branch of VideoConversion.glsl, the text that the OpenGL device draws with too.

[Fragment] name=Video
[Header]
#define texture2D texture
#define texture3D texture
#define TEXEL_PAIR rg
#define APPLY_LOOKUP_TABLE
[Ref] name=VideoConversion
[Param]
in vec2 uv0;
out vec4 target0;
[Code]
    outputs.target0 = ConvertVideo(inputs.uv0);

[Source] name=BGRAToBGRAPS
[Ref] name=Video
[Header]
#define CONVERT_BGRA

[Source] name=ARGBToBGRAPS
[Ref] name=Video
[Header]
#define CONVERT_ARGB

[Source] name=VUYAToBGRAPS
[Ref] name=Video
[Header]
#define CONVERT_VUYA

[Source] name=VUYXToBGRAPS
[Ref] name=Video
[Header]
#define CONVERT_VUYX

[Source] name=UYVYToBGRAPS
[Ref] name=Video
[Header]
#define CONVERT_UYVY

[Source] name=YUY2ToBGRAPS
[Ref] name=Video
[Header]
#define CONVERT_YUYV

[Source] name=420FieldToBGRAPS
[Ref] name=Video
[Header]
#define CONVERT_420_FIELD

[Source] name=420FrameToBGRAPS
[Ref] name=Video
[Header]
#define CONVERT_420_FRAME

[Material] name=BGRAToBGRAVideo vs=QuadVS ps=BGRAToBGRAPS
[Material] name=ARGBToBGRAVideo vs=QuadVS ps=ARGBToBGRAPS
[Material] name=VUYAToBGRAVideo vs=QuadVS ps=VUYAToBGRAPS
[Material] name=VUYXToBGRAVideo vs=QuadVS ps=VUYXToBGRAPS
[Material] name=UYVYToBGRAVideo vs=QuadVS ps=UYVYToBGRAPS
[Material] name=YUY2ToBGRAVideo vs=QuadVS ps=YUY2ToBGRAPS
[Material] name=420FieldToBGRAVideo vs=QuadVS ps=420FieldToBGRAPS
[Material] name=420FrameToBGRAVideo vs=QuadVS ps=420FrameToBGRAPS
