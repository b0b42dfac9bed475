#version 330 core
// The plain unlit program: texture 0 times the interpolated vertex colour,
// tinted by pixel register 0 (a material's colour and alpha); a draw that sets
// no registers (all 0) is not tinted. Linear fog then mixes the colour
// towards the fog colour: u_vecFogRange is (start, end, on, 0), the colour
// kept is (end - depth) / (end - start) clamped to 0 .. 1 (with end <= start:
// all of it before the end, none after); alpha is left alone.
uniform sampler2D u_texSampler0;
uniform vec4 u_vecPixelConstants[1];
uniform vec4 u_vecFogRange;
uniform vec3 u_vecFogColour;
in vec4 v_vecColour;
in vec2 v_vecTexCoord;
in float v_flFogDepth;
out vec4 o_vecColour;

float FogKept(float flDepth)
{
	if (u_vecFogRange.z == 0.0)
		return 1.0;
	if (u_vecFogRange.y <= u_vecFogRange.x)
		return flDepth < u_vecFogRange.y ? 1.0 : 0.0;
	return clamp((u_vecFogRange.y - flDepth) / (u_vecFogRange.y - u_vecFogRange.x), 0.0, 1.0);
}

void main()
{
	vec4 vecTint = u_vecPixelConstants[0];
	if (vecTint == vec4(0.0))
		vecTint = vec4(1.0);
	vec4 vecColour = texture(u_texSampler0, v_vecTexCoord) * v_vecColour * vecTint;
	o_vecColour = vec4(mix(u_vecFogColour, vecColour.rgb, FogKept(v_flFogDepth)), vecColour.a);
}
