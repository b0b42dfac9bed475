// What a shader of the plug-in draws with: the shadow state (the fixed state
// of each pass, given once while the material's passes are recorded), the
// dynamic state (what changes each time the pass is drawn: constants,
// variants, textures), the shader-init service (loads a material's textures)
// and the shader system ("ShaderSystem002": binds textures, ends each pass).
// The operations keep this order: shaders call them by their place.
#pragma once

#define SHADER_SYSTEM_INTERFACE_VERSION "ShaderSystem002"

class IQMaterialVar;
class IQTexture;

// Blend factors: the source's or destination's weight in the blended colour.
enum ShaderBlendFactor_t
{
	SHADER_BLEND_ZERO = 0,
	SHADER_BLEND_ONE,
	SHADER_BLEND_DST_COLOUR,
	SHADER_BLEND_ONE_MINUS_DST_COLOUR,
	SHADER_BLEND_SRC_ALPHA,
	SHADER_BLEND_ONE_MINUS_SRC_ALPHA,
	SHADER_BLEND_DST_ALPHA,
	SHADER_BLEND_ONE_MINUS_DST_ALPHA,
	SHADER_BLEND_SRC_COLOUR,
	SHADER_BLEND_ONE_MINUS_SRC_COLOUR,
};

// How a depth or alpha test compares the new value with the reference.
enum ShaderCompare_t
{
	SHADER_COMPARE_LESS = 0,
	SHADER_COMPARE_LESS_EQUAL,
	SHADER_COMPARE_EQUAL,
	SHADER_COMPARE_GREATER_EQUAL,
	SHADER_COMPARE_GREATER,
	SHADER_COMPARE_ALWAYS,
	SHADER_COMPARE_NEVER,
};

// How a pass is fogged.
enum ShaderFogMode_t
{
	SHADER_FOG_NONE = 0,
	// Towards black (passes that add light).
	SHADER_FOG_BLACK = 2,
	// Towards the scene's fog colour.
	SHADER_FOG_SCENE = 4,
};

// Faces and modes of SetFillMode.
enum ShaderFillFaces_t
{
	SHADER_FILL_FRONT = 0,
	SHADER_FILL_BACK,
	SHADER_FILL_BOTH,
};
enum ShaderFillMode_t
{
	SHADER_FILL_SOLID = 0,
	SHADER_FILL_LINES,
	SHADER_FILL_POINTS,
};

// Bits of SetVertexLayout's format.
enum ShaderVertexFormat_t
{
	SHADER_VERTEX_POSITION = 0x1,
	SHADER_VERTEX_NORMAL = 0x2,
	SHADER_VERTEX_COLOUR = 0x4,
	SHADER_VERTEX_TANGENTS = 0x8,
};

// The fixed state of the pass being recorded. Samplers are 0 .. 2.
class IShaderShadowState
{
public:
	// 0: depth test and write on (less), culling of back faces, no blending,
	// no alpha test, samplers off, no programs, scene fog.
	virtual void ResetToDefaults() = 0;
	// 1: the depth test's compare (ShaderCompare_t).
	virtual void SetDepthCompare(int eCompare) = 0;
	// 2, 3: depth write and depth test.
	virtual void EnableDepthWrite(bool bEnable) = 0;
	virtual void EnableDepthTest(bool bEnable) = 0;
	// 4: the pass's depth is pulled towards the eye (decals on surfaces).
	virtual void EnableDepthBias(bool bEnable) = 0;
	// 5, 6: colour and alpha writes.
	virtual void EnableColourWrite(bool bEnable) = 0;
	virtual void EnableAlphaWrite(bool bEnable) = 0;
	// 7: the vertex colour multiplies the pass's colour.
	virtual void EnableVertexColour(bool bEnable) = 0;
	// 8: the pass writes its colour converted to sRGB.
	virtual void EnableSrgbWrite(bool bEnable) = 0;
	// 9: the sampler's texels are read as sRGB.
	virtual void EnableSrgbRead(int nSampler, bool bEnable) = 0;
	// 10: the sampler filters linearly (else it takes the nearest texel).
	virtual void EnableLinearFilter(int nSampler, bool bEnable) = 0;
	// 11: the sampler clamps at the texture's edges (else repeats).
	virtual void EnableClamp(int nSampler, bool bEnable) = 0;
	// 12: fragments outside the scissor box are dropped.
	virtual void EnableScissor(bool bEnable) = 0;
	// 13: the pass counts its visible samples (an occlusion query).
	virtual void EnableSampleCounting(bool bEnable) = 0;
	// 14: the depth bias's slope factor and constant.
	virtual void SetDepthBiasAmount(float flSlope, float flConstant) = 0;
	// 15: blending with SetBlendFactors's factors (else the colour replaces).
	virtual void EnableBlending(bool bEnable) = 0;
	// 16: source and destination factors (ShaderBlendFactor_t).
	virtual void SetBlendFactors(int eSource, int eDestination) = 0;
	// 17, 18: alpha blended by factors of its own.
	virtual void EnableSeparateAlphaBlending(bool bEnable) = 0;
	virtual void SetAlphaBlendFactors(int eSource, int eDestination) = 0;
	// 19: how faces are filled (ShaderFillFaces_t, ShaderFillMode_t).
	virtual void SetFillMode(int eFaces, int eMode) = 0;
	// 20: back faces are culled.
	virtual void EnableBackFaceCulling(bool bEnable) = 0;
	// 21: front faces wind clockwise (else counter-clockwise).
	virtual void SetClockwiseFrontFaces(bool bClockwise) = 0;
	// 22: the user clip plane applies.
	virtual void EnableUserClip(bool bEnable) = 0;
	// 23: the vertices' layout: ShaderVertexFormat_t bits, the number of
	// texture-coordinate sets and their sizes (null: two each), bones per
	// vertex and bytes of user data per vertex.
	virtual void SetVertexLayout(unsigned int nFormat, int nTexCoordSets, const int *pTexCoordSizes, int nBones,
								 int nUserDataSize) = 0;
	// 24, 25: the pass's programs by name, with their static variant.
	virtual void SetVertexProgram(const char *pszName, int nStaticVariant) = 0;
	virtual void SetPixelProgram(const char *pszName, int nStaticVariant) = 0;
	// 26: alpha decides the covered samples.
	virtual void EnableAlphaToCoverage(bool bEnable) = 0;
	// 27: points are drawn as sprites.
	virtual void EnablePointSprites(bool bEnable) = 0;
	// 28: depth is clamped instead of clipped at the near and far planes.
	virtual void EnableDepthClamp(bool bEnable) = 0;
	// 29: line width in pixels.
	virtual void SetLineWidth(float flPixels) = 0;
	// 30, 31: fragments failing the alpha test are dropped.
	virtual void EnableAlphaTest(bool bEnable) = 0;
	virtual void SetAlphaTestCompare(int eCompare, float flReference) = 0;
	// 32: the sampler is read by the pass.
	virtual void EnableSampler(int nSampler, bool bEnable) = 0;
	// 33: the sampler reads mip-maps.
	virtual void EnableMipMaps(int nSampler, bool bEnable) = 0;
	// 34: the sampler's anisotropy (1: none).
	virtual void SetAnisotropy(int nSampler, int nLevel) = 0;
	// 35: the sampler compares depth (a shadow map).
	virtual void EnableDepthCompareSampling(int nSampler, bool bEnable) = 0;
	// 36: the vertex program reads the sampler.
	virtual void EnableVertexSampler(int nSampler, bool bEnable) = 0;
	// 37: the pass's colour is scaled before it is written.
	virtual void SetOutputScale(float flScale) = 0;
	// 38: dithering of the written colour.
	virtual void EnableDithering(bool bEnable) = 0;
	// 39: the pass reads the frame copy.
	virtual void EnableFrameRead(bool bEnable) = 0;
	// 40: the constant colour of blends.
	virtual void SetBlendConstant(float r, float g, float b, float a) = 0;
	// 41: stencil test and write.
	virtual void EnableStencil(bool bEnable) = 0;
	// 42: the depth range written, 0 .. 1.
	virtual void SetDepthRange(float flNear, float flFar) = 0;
	// 43: multisampled drawing.
	virtual void EnableMultisample(bool bEnable) = 0;
	// 44: point size in pixels.
	virtual void SetPointSize(float flPixels) = 0;
	// 45: the pass's fog (ShaderFogMode_t).
	virtual void SetFogMode(int eMode) = 0;

protected:
	~IShaderShadowState() = default;
};

// What changes each time a pass is drawn. Constant registers hold four floats.
class IShaderDynamicState
{
public:
	// 0: the model matrix (column-major 4 x 4).
	virtual void SetModelMatrix(const float *pflMatrix) = 0;
	// 1: the lightmap of the surface drawn at the sampler.
	virtual void BindLightmap(int nSampler) = 0;
	// 2, 3: plain white and black at the sampler.
	virtual void BindWhiteTexture(int nSampler) = 0;
	virtual void BindBlackTexture(int nSampler) = 0;
	// 4: frame copy nCopy (0: "_rt_FullFrameFB") at the sampler.
	virtual void BindFrameCopy(int nSampler, int nCopy) = 0;
	// 5: a normal map of flat normals at the sampler.
	virtual void BindFlatNormalMap(int nSampler) = 0;
	// 6: the render target of the name at the sampler.
	virtual void BindTargetTexture(int nSampler, const char *pszTarget) = 0;
	// 7: the shadow-depth texture at the sampler.
	virtual void BindShadowDepthTexture(int nSampler) = 0;
	// 8: the vertex program's variant and the bones that skin its vertices.
	virtual void SetVertexVariant(int nVariant, int nSkinBones) = 0;
	// 9: the ambient light's colour.
	virtual void SetAmbientLight(float r, float g, float b) = 0;
	// 10, 11: lights of the draw, by index: position and colour.
	virtual void SetLightCount(int nLights) = 0;
	virtual void SetLight(int nLight, const float *pflPosition, const float *pflColour) = 0;
	// 12: the colour (r, g, b, a) the draw is modulated by.
	virtual void SetColourModulation(const float *pflColour) = 0;
	// 13: the scene's fog: 0 none, 1 linear, 2 linear below a water surface.
	virtual int SceneFogMode() const = 0;
	// 14, 15: the scene's fog colour and range.
	virtual void GetFogColour(float *pflColour) const = 0;
	virtual void GetFogRange(float *pflStart, float *pflEnd) const = 0;
	// 16, 17: the view's origin and forward direction.
	virtual void GetViewOrigin(float *pflOrigin) const = 0;
	virtual void GetViewForward(float *pflForward) const = 0;
	// 18-20: the model, view and projection matrices (column-major 4 x 4).
	virtual void GetModelMatrix(float *pflMatrix) const = 0;
	virtual void GetViewMatrix(float *pflMatrix) const = 0;
	virtual void GetProjectionMatrix(float *pflMatrix) const = 0;
	// 21, 22: the engine's time in seconds and the frame number.
	virtual float CurrentTime() const = 0;
	virtual int FrameNumber() const = 0;
	// 23: the texture-coordinate transform of the sampler (column-major 4 x 4).
	virtual void SetTextureTransform(int nSampler, const float *pflMatrix) = 0;
	// 24: the matrices (3 x 4 each) skinning the draw's vertices.
	virtual void SetBoneMatrices(const float *pflMatrices, int nBones) = 0;
	// 25: the height above (or below, bBelow) which nothing is drawn.
	virtual void SetHeightClip(float flHeight, bool bBelow) = 0;
	// 26: the user clip plane (a, b, c, d with ax + by + cz = d).
	virtual void SetUserClipPlane(const float *pflPlane) = 0;
	// 27: the alpha test's reference.
	virtual void SetAlphaReference(float flReference) = 0;
	// 28: point size in pixels.
	virtual void SetPointSize(float flPixels) = 0;
	// 29: the draw's depth offset.
	virtual void SetDepthOffset(float flOffset) = 0;
	// 30, 31: the viewport and the size of the target drawn into.
	virtual void GetViewport(int *pnX, int *pnY, int *pnWidth, int *pnHeight) const = 0;
	virtual void GetTargetSize(int *pnWidth, int *pnHeight) const = 0;
	// 32: a render target is drawn into, not the screen.
	virtual bool IsDrawingToTarget() const = 0;
	// 33: the material drawn.
	virtual const char *CurrentMaterialName() const = 0;
	// 34: the depth range, 0 .. 1.
	virtual void GetDepthRange(float *pflNear, float *pflFar) const = 0;
	// 35: how much the vertex colour counts (0 .. 1).
	virtual void SetVertexColourScale(float flScale) = 0;
	// 36: the water's surface height of the view (for fog below it).
	virtual void SetWaterHeight(float flHeight) = 0;
	// 37: the eye's position.
	virtual void SetEyePosition(const float *pflPosition) = 0;
	// 38: a yes/no constant of the pixel program.
	virtual void SetBooleanConstant(int nRegister, bool bValue) = 0;
	// 39, 40: nRegisters registers from nFirst, four floats each, of the
	// vertex and pixel programs; nMode 0.
	virtual void SetVertexConstant(int nFirst, const float *pflValues, int nRegisters, int nMode) = 0;
	virtual void SetPixelConstant(int nFirst, const float *pflValues, int nRegisters, int nMode) = 0;
	// 41: integer constants (four each) of the pixel program.
	virtual void SetIntegerConstant(int nFirst, const int *pnValues, int nRegisters) = 0;
	// 42, 43: a constant register as set so far in this pass (0 until set).
	virtual void GetVertexConstant(int nRegister, float *pflValue) const = 0;
	virtual void GetPixelConstant(int nRegister, float *pflValue) const = 0;
	// 44: the fog colour of this draw in place of the scene's.
	virtual void OverrideFogColour(float r, float g, float b) = 0;
	// 45: the fog range of this draw in place of the scene's.
	virtual void OverrideFogRange(float flStart, float flEnd) = 0;
	// 46: the blend constant colour.
	virtual void SetBlendConstant(float r, float g, float b, float a) = 0;
	// 47: the scissor box in pixels.
	virtual void SetScissor(int nX, int nY, int nWidth, int nHeight) = 0;
	// 48: the tone-map scale the pixel program writes its colour with.
	virtual void SetToneMapScale(float flScale) = 0;
	// 49: the pixel program's variant.
	virtual void SetPixelVariant(int nVariant) = 0;
	// 50: the vertex program's variant as set.
	virtual int CurrentVertexVariant() const = 0;
	// 51: the screen's size in pixels.
	virtual void GetScreenSize(int *pnWidth, int *pnHeight) const = 0;
	// 52: the frame is drawn in high dynamic range.
	virtual bool IsHdrEnabled() const = 0;
	// 53: the tone-map scale.
	virtual float ToneMapScale() const = 0;
	// 54: the draw lights the scene with the flashlight.
	virtual bool InFlashlightPass() const = 0;
	// 55: the draw writes a shadow-depth texture.
	virtual bool InShadowDepthPass() const = 0;
	// 56: the pixel program's variant as set.
	virtual int CurrentPixelVariant() const = 0;
	// 57: passes drawn so far for the material.
	virtual int PassesDrawn() const = 0;
	// 58: the index of the pass being drawn.
	virtual int CurrentPass() const = 0;

protected:
	~IShaderDynamicState() = default;
};

// Loads what a material draws with into its variables.
class IShaderInitService
{
public:
	// The texture named by the variable's text, from the texture group; the
	// variable then holds the texture.
	virtual void LoadTexture(IQMaterialVar *pVar, const char *pszTextureGroup) = 0;
	// The same for a bump map.
	virtual void LoadBumpMap(IQMaterialVar *pVar, const char *pszTextureGroup) = 0;

protected:
	~IShaderInitService() = default;
};

// "ShaderSystem002": the material system's side of a shader's draw.
class IShaderSystem
{
public:
	// 0: the texture group materials load their textures from.
	virtual const char *TextureGroup() const = 0;
	// 1: the pass's shadow state is recorded; the next pass starts.
	virtual void FinishSnapshotPass() = 0;
	// 2: the pass is drawn with its dynamic state; the next pass starts.
	virtual void DrawPass() = 0;
	// 3: the texture (at frame nFrame of an animated one) is read at the sampler.
	virtual void BindTexture(int nSampler, IQTexture *pTexture, int nFrame) = 0;

protected:
	~IShaderSystem() = default;
};
