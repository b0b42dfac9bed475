// The plug-in's shaders, built in the order the material system sees them
// (each adds itself to the library as it is constructed, its parameter
// records already in place), then the library's registry entry.
#include "shaders/postprocess/blend3shader.h"
#include "shaders/postprocess/bloomshader.h"
#include "shaders/postprocess/radialblur2shader.h"
#include "shaders/postprocess/sharpenshader.h"
#include "shaders/postprocess/sobelshader.h"
#include "shaders/postprocess/tonemapshader.h"
#include "shaders/samples/demolightmapshader.h"
#include "shaders/samples/demoparticleshader.h"
#include "shaders/samples/demopostprocessshader.h"
#include "shaders/shaderlibrary/shaderlibrary.h"

namespace
{
CBlend3Shader s_Blend3;
CBloomShader s_Bloom;
// "1st pass for the bloom effect".
CPostProcessShader s_BrightPass("VANTIRA_brightpass", "vantira_brightpass_vs20", "vantira_brightpass_ps20", 1);
// "Post process emboss".
CPostProcessShader s_Emboss("VANTIRA_emboss", "vantira_emboss_vs20", "vantira_emboss_ps20", 1);
// "Color inversion".
CPostProcessShader s_Inverted("VANTIRA_inverted", "vantira_inverted_vs20", "vantira_inverted_ps20", 1);
// "Dreamy-like blur effect".
CPostProcessShader s_RadialBlur("VANTIRA_radialblur", "vantira_radialblur_vs20", "vantira_radialblur_ps20", 1);
CRadialBlur2Shader s_RadialBlur2;
CSharpenShader s_Sharpen;
CSobelShader s_Sobel;
// "sobel with inverse color".
CPostProcessShader s_Sobel2("VANTIRA_sobel2", "vantira_sobel2_vs20", "vantira_sobel2_ps20", 1);
CToneMapShader s_ToneMap;
CDemoLightmapShader s_DemoLightmap;
CDemoParticleShader s_DemoParticle;
CDemoPostProcessShader s_DemoPostProcess;

void *CreateShaderLibrary()
{
	return static_cast<IShaderDLL *>(GetShaderLibrary());
}

InterfaceRegistration s_ShaderLibraryRegistration(CreateShaderLibrary, SHADER_DLL_INTERFACE_VERSION);
} // namespace
