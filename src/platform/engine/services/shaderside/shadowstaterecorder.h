// CShadowStateRecorder: the shadow state a shader's passes are recorded with.
// Every call is logged by its position; the state a draw can show (programs,
// samplers, depth, blending, culling) is gathered into the pass's snapshot.
#pragma once

#include "engine/services/shaderside/shadercalllog.h"
#include "engine/services/shaderside/shaderpass.h"
#include "interfaces/ishaderstate.h"

// The first argument of each Record call is the method's place in this class, counted from 0:
// ResetToDefaults is 0, EnableBlending 15 and SetFogMode 45. Adding or moving a method shifts the
// numbers after it, both here and in the .cpp, and they have to stay in step with the
// declarations.
class CShadowStateRecorder final : public IShaderShadowState
{
public:
	void ResetToDefaults() override;
	// Goes to the log alone, like the other setters defined inline here, so a pass that differs
	// only in this state yields the same snapshot.
	void SetDepthCompare(int eCompare) override { m_Log.Record(1, eCompare); }
	void EnableDepthWrite(bool bEnable) override;
	void EnableDepthTest(bool bEnable) override;
	void EnableDepthBias(bool bEnable) override { m_Log.Record(4, bEnable); }
	void EnableColourWrite(bool bEnable) override { m_Log.Record(5, bEnable); }
	void EnableAlphaWrite(bool bEnable) override { m_Log.Record(6, bEnable); }
	void EnableVertexColour(bool bEnable) override { m_Log.Record(7, bEnable); }
	void EnableSrgbWrite(bool bEnable) override { m_Log.Record(8, bEnable); }
	// The sampler index is logged unchecked because nothing is indexed by it here; EnableSampler
	// does index an array and checks the range first.
	void EnableSrgbRead(int nSampler, bool bEnable) override { m_Log.Record(9, nSampler, bEnable); }
	void EnableLinearFilter(int nSampler, bool bEnable) override { m_Log.Record(10, nSampler, bEnable); }
	void EnableClamp(int nSampler, bool bEnable) override { m_Log.Record(11, nSampler, bEnable); }
	void EnableScissor(bool bEnable) override { m_Log.Record(12, bEnable); }
	void EnableSampleCounting(bool bEnable) override { m_Log.Record(13, bEnable); }
	void SetDepthBiasAmount(float flSlope, float flConstant) override { m_Log.Record(14, flSlope, flConstant); }
	void EnableBlending(bool bEnable) override;
	void SetBlendFactors(int eSource, int eDestination) override;
	void EnableSeparateAlphaBlending(bool bEnable) override { m_Log.Record(17, bEnable); }
	// The separate alpha factors do not reach the snapshot, whose one pair of factors comes from
	// SetBlendFactors.
	void SetAlphaBlendFactors(int eSource, int eDestination) override { m_Log.Record(18, eSource, eDestination); }
	void SetFillMode(int eFaces, int eMode) override { m_Log.Record(19, eFaces, eMode); }
	void EnableBackFaceCulling(bool bEnable) override;
	void SetClockwiseFrontFaces(bool bClockwise) override { m_Log.Record(21, bClockwise); }
	void EnableUserClip(bool bEnable) override { m_Log.Record(22, bEnable); }
	// Affects only the log. For a count of 1 to 8, pTexCoordSizes has to point to at least that
	// many sizes.
	void SetVertexLayout(unsigned int nFormat, int nTexCoordSets, const int *pTexCoordSizes, int nBones,
						 int nUserDataSize) override;
	// The name reaches the snapshot, but the variant is found only in the log, so two variants of
	// one program look alike in the snapshot.
	void SetVertexProgram(const char *pszName, int nStaticVariant) override;
	void SetPixelProgram(const char *pszName, int nStaticVariant) override;
	void EnableAlphaToCoverage(bool bEnable) override { m_Log.Record(26, bEnable); }
	void EnablePointSprites(bool bEnable) override { m_Log.Record(27, bEnable); }
	void EnableDepthClamp(bool bEnable) override { m_Log.Record(28, bEnable); }
	void SetLineWidth(float flPixels) override { m_Log.Record(29, flPixels); }
	void EnableAlphaTest(bool bEnable) override { m_Log.Record(30, bEnable); }
	void SetAlphaTestCompare(int eCompare, float flReference) override { m_Log.Record(31, eCompare, flReference); }
	// A sampler outside the snapshot's array leaves the snapshot unchanged.
	void EnableSampler(int nSampler, bool bEnable) override;
	void EnableMipMaps(int nSampler, bool bEnable) override { m_Log.Record(33, nSampler, bEnable); }
	void SetAnisotropy(int nSampler, int nLevel) override { m_Log.Record(34, nSampler, nLevel); }
	void EnableDepthCompareSampling(int nSampler, bool bEnable) override { m_Log.Record(35, nSampler, bEnable); }
	void EnableVertexSampler(int nSampler, bool bEnable) override { m_Log.Record(36, nSampler, bEnable); }
	void SetOutputScale(float flScale) override { m_Log.Record(37, flScale); }
	void EnableDithering(bool bEnable) override { m_Log.Record(38, bEnable); }
	void EnableFrameRead(bool bEnable) override { m_Log.Record(39, bEnable); }
	void SetBlendConstant(float r, float g, float b, float a) override { m_Log.Record(40, r, g, b, a); }
	void EnableStencil(bool bEnable) override { m_Log.Record(41, bEnable); }
	void SetDepthRange(float flNear, float flFar) override { m_Log.Record(42, flNear, flFar); }
	void EnableMultisample(bool bEnable) override { m_Log.Record(43, bEnable); }
	void SetPointSize(float flPixels) override { m_Log.Record(44, flPixels); }
	void SetFogMode(int eMode) override { m_Log.Record(45, eMode); }

	// This is the live log, not a copy: later calls on the recorder show through the reference,
	// which is good only as long as the recorder exists.
	const CShaderCallLog &Log() const { return m_Log; }
	// The snapshot of the pass recorded so far; the next pass starts from the
	// defaults.
	ShaderSnapshot_t TakePass();

private:
	// Neither ResetToDefaults nor TakePass clears this, so it spans the passes recorded by one
	// recorder.
	CShaderCallLog m_Log;
	// Holds what the setters have gathered since the last TakePass or ResetToDefaults; state that
	// was not set keeps its default.
	ShaderSnapshot_t m_Pass;
};
