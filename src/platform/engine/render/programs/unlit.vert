#version 330 core
// The plain unlit program: positions through the item's matrix; the vertex
// colour and texture coordinate pass on to be interpolated, with the depth
// (distance along the view's direction, the clip w of a perspective view)
// that fog is reckoned by.
uniform mat4 u_matModelViewProjection;
layout(location = 0) in vec3 a_vecPosition;
layout(location = 1) in vec4 a_vecColour;
layout(location = 2) in vec2 a_vecTexCoord;
out vec4 v_vecColour;
out vec2 v_vecTexCoord;
out float v_flFogDepth;

void main()
{
	gl_Position = u_matModelViewProjection * vec4(a_vecPosition, 1.0);
	v_vecColour = a_vecColour;
	v_vecTexCoord = a_vecTexCoord;
	v_flFogDepth = gl_Position.w;
}
