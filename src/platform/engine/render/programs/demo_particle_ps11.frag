#version 330 core
// The lit particle: the bump map's normal (sampler 0, rgb as 2 * c - 1) lit
// by the directional light (max(0, n . l) times the light's colour), times the
// vertex colour; alpha the vertex alpha times the bump map's.
uniform sampler2D u_texSampler0;
in vec4 v_vecColour;
in vec2 v_vecTexCoord;
flat in vec3 v_vecLightDirection;
flat in vec3 v_vecLightColour;
out vec4 o_vecColour;

void main()
{
	vec4 vecBump = texture(u_texSampler0, v_vecTexCoord);
	vec3 vecNormal = vecBump.rgb * 2.0 - 1.0;
	float flLit = dot(vecNormal, vecNormal) > 0.0 ? max(dot(normalize(vecNormal), v_vecLightDirection), 0.0) : 0.0;
	o_vecColour = vec4(clamp(v_vecLightColour * flLit, 0.0, 1.0) * v_vecColour.rgb, v_vecColour.a * vecBump.a);
}
