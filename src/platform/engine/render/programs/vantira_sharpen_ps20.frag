#version 330 core
// Sharpening: the frame's colour (sampler 0) plus the sharpen factor (pixel
// register 0, x) times its difference from the mean of eight neighbours:
// four across and down at the texel size of the vertex program, four on the
// diagonals at the offset of pixel register 1 (x, y); either size 0 stands for
// the size of sampler 0's texel. Clamped to 0 .. 1; alpha 1. Factor 0 draws
// the frame as it is.
uniform sampler2D u_texSampler0;
uniform vec4 u_vecPixelConstants[2];
in vec2 v_vecTexCoord;
flat in vec2 v_vecPixelSize;
out vec4 o_vecColour;

vec2 OrTexel(vec2 vecSize)
{
	return vecSize.x == 0.0 && vecSize.y == 0.0 ? 1.0 / vec2(textureSize(u_texSampler0, 0)) : vecSize;
}

vec3 At(vec2 vecOffset)
{
	return texture(u_texSampler0, v_vecTexCoord + vecOffset).rgb;
}

void main()
{
	vec2 vecCross = OrTexel(v_vecPixelSize);
	vec2 vecDiagonal = OrTexel(u_vecPixelConstants[1].xy);
	vec3 vecColour = At(vec2(0.0));
	vec3 vecNeighbours = At(vec2(vecCross.x, 0.0)) + At(vec2(-vecCross.x, 0.0)) + At(vec2(0.0, vecCross.y)) +
						 At(vec2(0.0, -vecCross.y)) + At(vecDiagonal) + At(-vecDiagonal) +
						 At(vec2(vecDiagonal.x, -vecDiagonal.y)) + At(vec2(-vecDiagonal.x, vecDiagonal.y));
	vec3 vecSharp = vecColour + u_vecPixelConstants[0].x * (vecColour - vecNeighbours / 8.0);
	o_vecColour = vec4(clamp(vecSharp, 0.0, 1.0), 1.0);
}
