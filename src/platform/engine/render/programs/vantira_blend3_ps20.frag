#version 330 core
// The final three-texture blend: the frame ("$TONETEXTURE", sampler 1) and
// the blend image, the mean of what the pass has at sampler 0 and
// "$OTHERTEXTURE" (sampler 2). With the lerp (pixel register 0, x) and the
// frame's weight (pixel register 1, x):
//     mix(frame, frame * weight + image, lerp)
// clamped to 0 .. 1, the frame's alpha: lerp 0 draws the frame as it is,
// lerp 1 the frame at its weight with the image added over it.
uniform sampler2D u_texSampler0;
uniform sampler2D u_texSampler1;
uniform sampler2D u_texSampler2;
uniform vec4 u_vecPixelConstants[2];
in vec2 v_vecTexCoord;
out vec4 o_vecColour;

void main()
{
	vec4 vecFrame = texture(u_texSampler1, v_vecTexCoord);
	vec3 vecImage = 0.5 * (texture(u_texSampler0, v_vecTexCoord).rgb + texture(u_texSampler2, v_vecTexCoord).rgb);
	vec3 vecBlended = vecFrame.rgb * u_vecPixelConstants[1].x + vecImage;
	o_vecColour = vec4(clamp(mix(vecFrame.rgb, vecBlended, u_vecPixelConstants[0].x), 0.0, 1.0), vecFrame.a);
}
