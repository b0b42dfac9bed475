#version 330 core
// One iteration of the bloom's separable blur. Vertex register 38 holds the
// iteration (x), 39 the size of a texel of the image blurred (x, y; 0 for the
// size of sampler 0's texture). Even iterations blur across, odd ones down,
// and each pair of iterations steps its taps one texel further apart: taps
// are (1 + floor(iteration / 2)) texels apart.
uniform mat4 u_matModelViewProjection;
layout(location = 0) in vec3 a_vecPosition;
layout(location = 2) in vec2 a_vecTexCoord;
out vec2 v_vecTexCoord;
uniform vec4 u_vecVertexConstants[40];
// The tap step in texels along the blur's direction, and the texel size.
out vec2 v_vecStep;
out vec2 v_vecPixelSize;

void main()
{
	gl_Position = u_matModelViewProjection * vec4(a_vecPosition, 1.0);
	v_vecTexCoord = a_vecTexCoord;
	float flIteration = max(u_vecVertexConstants[38].x, 0.0);
	vec2 vecDirection = mod(flIteration, 2.0) < 0.5 ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
	v_vecStep = vecDirection * (1.0 + floor(flIteration / 2.0));
	v_vecPixelSize = u_vecVertexConstants[39].xy;
}
