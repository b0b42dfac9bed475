#version 330 core
// The plain unlit program: texture 0 times the interpolated vertex colour,
// tinted by pixel register 0 (a material's colour and alpha); a draw that sets
// no registers (all 0) is not tinted.
uniform sampler2D u_texSampler0;
uniform vec4 u_vecPixelConstants[1];
in vec4 v_vecColour;
in vec2 v_vecTexCoord;
out vec4 o_vecColour;

void main()
{
	vec4 vecTint = u_vecPixelConstants[0];
	if (vecTint == vec4(0.0))
		vecTint = vec4(1.0);
	o_vecColour = texture(u_texSampler0, v_vecTexCoord) * v_vecColour * vecTint;
}
