#version 330 core
// The dreamy radial blur: the mean of eight taps of the frame (sampler 0) on
// the line from the pixel towards the centre of the screen, the pixel itself
// first, each 1.5 % of the way nearer than the one before. The centre of the
// screen is kept, and what lies far from it is smeared most. Alpha is 1.
uniform sampler2D u_texSampler0;
in vec2 v_vecTexCoord;
out vec4 o_vecColour;

const int TAPS = 8;
const float TAP_STEP = 0.015;
const vec2 CENTRE = vec2(0.5, 0.5);

void main()
{
	vec2 vecFromCentre = v_vecTexCoord - CENTRE;
	vec3 vecSum = vec3(0.0);
	for (int i = 0; i < TAPS; ++i)
		vecSum += texture(u_texSampler0, CENTRE + vecFromCentre * (1.0 - TAP_STEP * float(i))).rgb;
	o_vecColour = vec4(vecSum / float(TAPS), 1.0);
}
