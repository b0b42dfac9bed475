#version 330 core
// The bright pass of the bloom: a pixel of the frame (sampler 0) whose
// luminance (0.299 r + 0.587 g + 0.114 b) is above the bright threshold, 0.75,
// keeps its colour; every other pixel becomes black. Alpha is 1.
uniform sampler2D u_texSampler0;
in vec2 v_vecTexCoord;
out vec4 o_vecColour;

const float BRIGHT_THRESHOLD = 0.75;
const vec3 LUMINANCE = vec3(0.299, 0.587, 0.114);

void main()
{
	vec3 vecColour = texture(u_texSampler0, v_vecTexCoord).rgb;
	o_vecColour = vec4(dot(vecColour, LUMINANCE) > BRIGHT_THRESHOLD ? vecColour : vec3(0.0), 1.0);
}
