#version 330 core
// Sobel edge detection in inverse colour: as the Sobel pass with taps a texel
// of sampler 0 apart, drawn as 1 minus the edge: edges black on white.
// Alpha 1.
uniform sampler2D u_texSampler0;
in vec2 v_vecTexCoord;
out vec4 o_vecColour;

const vec3 LUMINANCE = vec3(0.299, 0.587, 0.114);

float LuminanceAt(vec2 vecTexCoord)
{
	return dot(texture(u_texSampler0, vecTexCoord).rgb, LUMINANCE);
}

// The Sobel gradient's length, clamped to 1, with taps a texel apart.
float Edge(vec2 vecTexel)
{
	float flL[9];
	for (int y = 0; y < 3; ++y)
		for (int x = 0; x < 3; ++x)
			flL[y * 3 + x] = LuminanceAt(v_vecTexCoord + vec2(float(x - 1), float(y - 1)) * vecTexel);
	float flX = (flL[2] + 2.0 * flL[5] + flL[8]) - (flL[0] + 2.0 * flL[3] + flL[6]);
	float flY = (flL[6] + 2.0 * flL[7] + flL[8]) - (flL[0] + 2.0 * flL[1] + flL[2]);
	return min(length(vec2(flX, flY)), 1.0);
}

void main()
{
	o_vecColour = vec4(vec3(1.0 - Edge(1.0 / vec2(textureSize(u_texSampler0, 0)))), 1.0);
}
