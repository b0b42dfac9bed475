#version 330 core
// One iteration of the bloom's separable blur of sampler 0: five taps along
// the iteration's direction, weighted 1 4 6 4 1 (sixteenths), the step as the
// vertex program gives it. Alpha is 1.
uniform sampler2D u_texSampler0;
in vec2 v_vecTexCoord;
in vec2 v_vecStep;
in vec2 v_vecPixelSize;
out vec4 o_vecColour;

const float WEIGHTS[5] = float[5](0.0625, 0.25, 0.375, 0.25, 0.0625);

void main()
{
	vec2 vecPixel = v_vecPixelSize;
	if (vecPixel.x == 0.0 && vecPixel.y == 0.0)
		vecPixel = 1.0 / vec2(textureSize(u_texSampler0, 0));
	vec2 vecStep = v_vecStep * vecPixel;
	vec3 vecSum = vec3(0.0);
	for (int i = 0; i < 5; ++i)
		vecSum += WEIGHTS[i] * texture(u_texSampler0, v_vecTexCoord + float(i - 2) * vecStep).rgb;
	o_vecColour = vec4(vecSum, 1.0);
}
