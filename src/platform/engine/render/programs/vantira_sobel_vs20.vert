#version 330 core
// The Sobel pass's vertex program: vertex register 38 (x, y) holds the size
// of a texel, handed on to the pixel program.
uniform mat4 u_matModelViewProjection;
layout(location = 0) in vec3 a_vecPosition;
layout(location = 2) in vec2 a_vecTexCoord;
out vec2 v_vecTexCoord;
uniform vec4 u_vecVertexConstants[39];
flat out vec2 v_vecPixelSize;

void main()
{
	gl_Position = u_matModelViewProjection * vec4(a_vecPosition, 1.0);
	v_vecTexCoord = a_vecTexCoord;
	v_vecPixelSize = u_vecVertexConstants[38].xy;
}
