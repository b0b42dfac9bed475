#version 330 core
// Sobel edge detection: the length of the Sobel gradient of the frame's
// luminance (sampler 0; 0.299 r + 0.587 g + 0.114 b) over the 3 x 3 texels
// around the pixel, clamped to 1, drawn as grey: edges white on black. Taps
// are the vertex program's texel size apart (0: sampler 0's texel). Alpha 1.
uniform sampler2D u_texSampler0;
in vec2 v_vecTexCoord;
flat in vec2 v_vecPixelSize;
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
	vec2 vecTexel = v_vecPixelSize;
	if (vecTexel.x == 0.0 && vecTexel.y == 0.0)
		vecTexel = 1.0 / vec2(textureSize(u_texSampler0, 0));
	o_vecColour = vec4(vec3(Edge(vecTexel)), 1.0);
}
