// CDynamicStateRecorder: the dynamic state a shader draws its passes with.
// Every call is logged by its position; the constants and textures of the
// pass drawn are gathered for it (constants 0 until set, each pass). The
// views and lights it is asked about are those of a draw with none: identity
// matrices, no fog, no lights.
#pragma once

#include "engine/services/shaderside/shadercalllog.h"
#include "engine/services/shaderside/shaderpass.h"
#include "interfaces/ishaderstate.h"

#include <string>

class CDynamicStateRecorder final : public IShaderDynamicState
{
public:
	explicit CDynamicStateRecorder(std::string materialName = "") : m_strMaterial(std::move(materialName)) {}

	void SetModelMatrix(const float *pflMatrix) override { m_Log.Record(0, ShaderFloats_t{pflMatrix, 16}); }
	void BindLightmap(int nSampler) override;
	void BindWhiteTexture(int nSampler) override;
	void BindBlackTexture(int nSampler) override;
	void BindFrameCopy(int nSampler, int nCopy) override;
	void BindFlatNormalMap(int nSampler) override;
	void BindTargetTexture(int nSampler, const char *pszTarget) override;
	void BindShadowDepthTexture(int nSampler) override;
	void SetVertexVariant(int nVariant, int nSkinBones) override;
	void SetAmbientLight(float r, float g, float b) override { m_Log.Record(9, r, g, b); }
	void SetLightCount(int nLights) override { m_Log.Record(10, nLights); }
	void SetLight(int nLight, const float *pflPosition, const float *pflColour) override
	{
		m_Log.Record(11, nLight, ShaderFloats_t{pflPosition, 3}, ShaderFloats_t{pflColour, 3});
	}
	void SetColourModulation(const float *pflColour) override { m_Log.Record(12, ShaderFloats_t{pflColour, 4}); }
	int SceneFogMode() const override;
	void GetFogColour(float *pflColour) const override;
	void GetFogRange(float *pflStart, float *pflEnd) const override;
	void GetViewOrigin(float *pflOrigin) const override;
	void GetViewForward(float *pflForward) const override;
	void GetModelMatrix(float *pflMatrix) const override;
	void GetViewMatrix(float *pflMatrix) const override;
	void GetProjectionMatrix(float *pflMatrix) const override;
	float CurrentTime() const override;
	int FrameNumber() const override;
	void SetTextureTransform(int nSampler, const float *pflMatrix) override
	{
		m_Log.Record(23, nSampler, ShaderFloats_t{pflMatrix, 16});
	}
	void SetBoneMatrices(const float *pflMatrices, int nBones) override;
	void SetHeightClip(float flHeight, bool bBelow) override { m_Log.Record(25, flHeight, bBelow); }
	void SetUserClipPlane(const float *pflPlane) override { m_Log.Record(26, ShaderFloats_t{pflPlane, 4}); }
	void SetAlphaReference(float flReference) override { m_Log.Record(27, flReference); }
	void SetPointSize(float flPixels) override { m_Log.Record(28, flPixels); }
	void SetDepthOffset(float flOffset) override { m_Log.Record(29, flOffset); }
	void GetViewport(int *pnX, int *pnY, int *pnWidth, int *pnHeight) const override;
	void GetTargetSize(int *pnWidth, int *pnHeight) const override;
	bool IsDrawingToTarget() const override;
	const char *CurrentMaterialName() const override;
	void GetDepthRange(float *pflNear, float *pflFar) const override;
	void SetVertexColourScale(float flScale) override { m_Log.Record(35, flScale); }
	void SetWaterHeight(float flHeight) override { m_Log.Record(36, flHeight); }
	void SetEyePosition(const float *pflPosition) override { m_Log.Record(37, ShaderFloats_t{pflPosition, 3}); }
	void SetBooleanConstant(int nRegister, bool bValue) override { m_Log.Record(38, nRegister, bValue); }
	void SetVertexConstant(int nFirst, const float *pflValues, int nRegisters, int nMode) override;
	void SetPixelConstant(int nFirst, const float *pflValues, int nRegisters, int nMode) override;
	void SetIntegerConstant(int nFirst, const int *pnValues, int nRegisters) override;
	void GetVertexConstant(int nRegister, float *pflValue) const override;
	void GetPixelConstant(int nRegister, float *pflValue) const override;
	void OverrideFogColour(float r, float g, float b) override { m_Log.Record(44, r, g, b); }
	void OverrideFogRange(float flStart, float flEnd) override { m_Log.Record(45, flStart, flEnd); }
	void SetBlendConstant(float r, float g, float b, float a) override { m_Log.Record(46, r, g, b, a); }
	void SetScissor(int nX, int nY, int nWidth, int nHeight) override { m_Log.Record(47, nX, nY, nWidth, nHeight); }
	void SetToneMapScale(float flScale) override { m_Log.Record(48, flScale); }
	void SetPixelVariant(int nVariant) override;
	int CurrentVertexVariant() const override;
	void GetScreenSize(int *pnWidth, int *pnHeight) const override;
	bool IsHdrEnabled() const override;
	float ToneMapScale() const override;
	bool InFlashlightPass() const override;
	bool InShadowDepthPass() const override;
	int CurrentPixelVariant() const override;
	int PassesDrawn() const override;
	int CurrentPass() const override;

	const CShaderCallLog &Log() const { return m_Log; }
	// A texture of the material system bound at the sampler (the shader
	// system's binding).
	void BindDrawTexture(int nSampler, DrawTexture_t texture);
	// What the pass drawn so far was given; the next pass starts with nothing.
	ShaderPassInputs_t TakePass();

private:
	void Bind(int nSampler, DrawTexture_t texture);
	// Registers nFirst .. nFirst + nRegisters - 1 are all below nLimit.
	static bool Fits(int nFirst, int nRegisters, int nLimit);
	// Values are copied into the constants (grown to hold them) of registers
	// nFirst .. nFirst + nRegisters - 1 when they fit below nLimit; a call
	// outside them sets nothing and logs no values.
	static void SetConstants(std::vector<float> &constants, int nLimit, const char *pszKind, int nFirst,
							 const float *pflValues, int nRegisters);
	static void GetConstant(const std::vector<float> &constants, int nRegister, float *pflValue);

	// The log of the queries too: they are calls the shader made.
	mutable CShaderCallLog m_Log;
	std::string m_strMaterial;
	ShaderPassInputs_t m_Pass;
	int m_nVertexVariant = 0;
	int m_nPixelVariant = 0;
	int m_nPassesDrawn = 0;
};
