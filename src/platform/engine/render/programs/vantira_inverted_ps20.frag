#version 330 core
// Colour inversion: 1 minus each colour channel of the frame (sampler 0); its
// alpha kept.
uniform sampler2D u_texSampler0;
in vec2 v_vecTexCoord;
out vec4 o_vecColour;

void main()
{
	vec4 vecColour = texture(u_texSampler0, v_vecTexCoord);
	o_vecColour = vec4(1.0 - vecColour.rgb, vecColour.a);
}
