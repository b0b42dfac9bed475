#version 330 core
// The lit particle's vertex program: positions through the item's matrix;
// the vertex colour and texture coordinate passed on; the directional light
// from vertex registers 38 (the direction towards the light, x y z; (0, 0, 1)
// when it is 0), 39 (its hue, r g b) and 40 (its intensity, x) handed on as
// a unit direction and a colour (hue times intensity).
uniform mat4 u_matModelViewProjection;
uniform vec4 u_vecVertexConstants[41];
layout(location = 0) in vec3 a_vecPosition;
layout(location = 1) in vec4 a_vecColour;
layout(location = 2) in vec2 a_vecTexCoord;
out vec4 v_vecColour;
out vec2 v_vecTexCoord;
flat out vec3 v_vecLightDirection;
flat out vec3 v_vecLightColour;

void main()
{
	gl_Position = u_matModelViewProjection * vec4(a_vecPosition, 1.0);
	v_vecColour = a_vecColour;
	v_vecTexCoord = a_vecTexCoord;
	vec3 vecLight = u_vecVertexConstants[38].xyz;
	v_vecLightDirection = dot(vecLight, vecLight) > 0.0 ? normalize(vecLight) : vec3(0.0, 0.0, 1.0);
	v_vecLightColour = u_vecVertexConstants[39].rgb * u_vecVertexConstants[40].x;
}
