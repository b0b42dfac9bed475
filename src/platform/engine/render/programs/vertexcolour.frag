#version 330 core
// The interpolated vertex colour, unlit.
in vec4 v_vecColour;
out vec4 o_vecColour;

void main()
{
	o_vecColour = v_vecColour;
}
