#version 330 core
// The concentration blur's vertex program: vertex registers 38 to 41 (x of
// each) hold the bias, the attenuation, the scale and the number of taps,
// handed on to the pixel program.
uniform mat4 u_matModelViewProjection;
layout(location = 0) in vec3 a_vecPosition;
layout(location = 2) in vec2 a_vecTexCoord;
out vec2 v_vecTexCoord;
uniform vec4 u_vecVertexConstants[42];
// Bias, attenuation, scale, taps.
flat out vec4 v_vecBlur;

void main()
{
	gl_Position = u_matModelViewProjection * vec4(a_vecPosition, 1.0);
	v_vecTexCoord = a_vecTexCoord;
	v_vecBlur = vec4(u_vecVertexConstants[38].x, u_vecVertexConstants[39].x, u_vecVertexConstants[40].x,
					 u_vecVertexConstants[41].x);
}
