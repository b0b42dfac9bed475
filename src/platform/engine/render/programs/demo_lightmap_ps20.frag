#version 330 core
// The lightmapped sample: the base texture (sampler 0) times the lightmap
// (sampler 1) times the vertex colour.
uniform sampler2D u_texSampler0;
uniform sampler2D u_texSampler1;
in vec4 v_vecColour;
in vec2 v_vecTexCoord;
out vec4 o_vecColour;

void main()
{
	o_vecColour = texture(u_texSampler0, v_vecTexCoord) * texture(u_texSampler1, v_vecTexCoord) * v_vecColour;
}
