#version 330 core
// The bloom's tone map: the frame ("$TONETEXTURE", sampler 1) with the
// bloomed image (what the pass has at sampler 0: the blurred bright parts)
// added, scaled by the exposure (pixel register 1, x) and mixed in by the
// lerp (pixel register 0, x): mix(frame, frame + bloom * exposure, lerp),
// clamped to 0 .. 1; the frame's alpha. Where the bloom is black the frame is
// drawn as it is.
uniform sampler2D u_texSampler0;
uniform sampler2D u_texSampler1;
uniform vec4 u_vecPixelConstants[2];
in vec2 v_vecTexCoord;
out vec4 o_vecColour;

void main()
{
	vec3 vecBloom = texture(u_texSampler0, v_vecTexCoord).rgb;
	vec4 vecFrame = texture(u_texSampler1, v_vecTexCoord);
	vec3 vecLit = vecFrame.rgb + vecBloom * u_vecPixelConstants[1].x;
	o_vecColour = vec4(clamp(mix(vecFrame.rgb, vecLit, u_vecPixelConstants[0].x), 0.0, 1.0), vecFrame.a);
}
