#version 330 core
// The sample filter's vertex program: vertex register 38 (x) holds the
// filter's step across, in texture coordinates, handed on to the pixel
// program.
uniform mat4 u_matModelViewProjection;
layout(location = 0) in vec3 a_vecPosition;
layout(location = 2) in vec2 a_vecTexCoord;
out vec2 v_vecTexCoord;
uniform vec4 u_vecVertexConstants[39];
flat out float v_flStep;

void main()
{
	gl_Position = u_matModelViewProjection * vec4(a_vecPosition, 1.0);
	v_vecTexCoord = a_vecTexCoord;
	v_flStep = u_vecVertexConstants[38].x;
}
