#version 330 core
// Positions through the batch's matrix (identity for clip-space batches);
// the colour passes on to be interpolated across the primitive.
uniform mat4 u_matModelViewProjection;
layout(location = 0) in vec4 a_vecPosition;
layout(location = 1) in vec4 a_vecColour;
out vec4 v_vecColour;

void main()
{
	gl_Position = u_matModelViewProjection * a_vecPosition;
	v_vecColour = a_vecColour;
}
