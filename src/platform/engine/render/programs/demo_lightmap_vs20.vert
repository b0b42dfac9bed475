#version 330 core
// The lightmapped sample's vertex program: positions through the item's
// matrix; the vertex colour and the texture coordinate passed on (the draw
// lists carry one set, which serves both the base texture and the lightmap).
uniform mat4 u_matModelViewProjection;
layout(location = 0) in vec3 a_vecPosition;
layout(location = 1) in vec4 a_vecColour;
layout(location = 2) in vec2 a_vecTexCoord;
out vec4 v_vecColour;
out vec2 v_vecTexCoord;

void main()
{
	gl_Position = u_matModelViewProjection * vec4(a_vecPosition, 1.0);
	v_vecColour = a_vecColour;
	v_vecTexCoord = a_vecTexCoord;
}
