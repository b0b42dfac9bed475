#version 330 core
// The vertex program of a full-screen pass: positions through the item's
// matrix, the texture coordinate passed on.
uniform mat4 u_matModelViewProjection;
layout(location = 0) in vec3 a_vecPosition;
layout(location = 2) in vec2 a_vecTexCoord;
out vec2 v_vecTexCoord;

void main()
{
	gl_Position = u_matModelViewProjection * vec4(a_vecPosition, 1.0);
	v_vecTexCoord = a_vecTexCoord;
}
