#version 330 core
// The concentration blur: taps of the frame (sampler 0) from the pixel
// towards the centre of the screen, averaged. With d the pixel's distance
// from the centre (in texture coordinates), the blur reaches
//     strength = 0.1 * scale * clamp(bias + d * d * attenuation / 100, 0, 1)
// of the way to the centre, over n = round(taps) taps (1 .. 16) evenly spaced
// from the pixel itself. The centre is kept; a larger attenuation blurs
// nearer to it. Alpha is 1.
uniform sampler2D u_texSampler0;
in vec2 v_vecTexCoord;
flat in vec4 v_vecBlur;
out vec4 o_vecColour;

const vec2 CENTRE = vec2(0.5, 0.5);
const int MAX_TAPS = 16;

void main()
{
	vec2 vecFromCentre = v_vecTexCoord - CENTRE;
	float flDistance2 = dot(vecFromCentre, vecFromCentre);
	float flStrength = 0.1 * v_vecBlur.z * clamp(v_vecBlur.x + flDistance2 * v_vecBlur.y * 0.01, 0.0, 1.0);
	int nTaps = clamp(int(v_vecBlur.w + 0.5), 1, MAX_TAPS);
	float flSpacing = nTaps > 1 ? flStrength / float(nTaps - 1) : 0.0;
	vec3 vecSum = vec3(0.0);
	for (int i = 0; i < nTaps; ++i)
		vecSum += texture(u_texSampler0, v_vecTexCoord - vecFromCentre * flSpacing * float(i)).rgb;
	o_vecColour = vec4(vecSum / float(nTaps), 1.0);
}
