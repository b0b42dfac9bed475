#version 330 core
// Emboss: grey 0.5 plus twice the luminance of the frame (sampler 0) one
// texel up and left minus that one texel down and right, clamped to 0 .. 1;
// a flat image is mid grey. Alpha is 1.
uniform sampler2D u_texSampler0;
in vec2 v_vecTexCoord;
out vec4 o_vecColour;

const vec3 LUMINANCE = vec3(0.299, 0.587, 0.114);
const float EMBOSS_STRENGTH = 2.0;

void main()
{
	vec2 vecTexel = 1.0 / vec2(textureSize(u_texSampler0, 0));
	vec3 vecDifference = texture(u_texSampler0, v_vecTexCoord - vecTexel).rgb -
						 texture(u_texSampler0, v_vecTexCoord + vecTexel).rgb;
	float flGrey = clamp(0.5 + EMBOSS_STRENGTH * dot(vecDifference, LUMINANCE), 0.0, 1.0);
	o_vecColour = vec4(vec3(flGrey), 1.0);
}
