#version 330 core
// The sample filter (an unsharp mask): the frame's colour (sampler 0) plus
// the sharpen factor (pixel register 0, x) times its difference from the mean
// of the 3 x 3 taps around it, the vertex program's step apart across and as
// many texels apart down. Clamped to 0 .. 1; alpha 1. Factor 0 or step 0
// draws the frame as it is.
uniform sampler2D u_texSampler0;
uniform vec4 u_vecPixelConstants[1];
in vec2 v_vecTexCoord;
flat in float v_flStep;
out vec4 o_vecColour;

void main()
{
	vec2 vecSize = vec2(textureSize(u_texSampler0, 0));
	vec2 vecStep = vec2(v_flStep, v_flStep * vecSize.x / vecSize.y);
	vec3 vecSum = vec3(0.0);
	for (int y = -1; y <= 1; ++y)
		for (int x = -1; x <= 1; ++x)
			vecSum += texture(u_texSampler0, v_vecTexCoord + vec2(float(x), float(y)) * vecStep).rgb;
	vec3 vecColour = texture(u_texSampler0, v_vecTexCoord).rgb;
	vec3 vecSharp = vecColour + u_vecPixelConstants[0].x * (vecColour - vecSum / 9.0);
	o_vecColour = vec4(clamp(vecSharp, 0.0, 1.0), 1.0);
}
