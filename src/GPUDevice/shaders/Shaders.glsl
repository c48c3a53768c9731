// The shader library, which tools/shaders turns into "ShadersDX.bin". The format of this file is described in
// library/gpu_gen_sections.cpp. Matrices multiply row vectors.

[Include] name=Layer.glsl
[Include] name=Quads.glsl
[Include] name=Video.glsl
