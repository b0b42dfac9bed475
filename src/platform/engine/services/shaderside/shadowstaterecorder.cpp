/*
 * Turns shadow-state calls into two records: a numbered log entry holding the arguments as given,
 * and the snapshot of the pass being built. Calls may come in any order, and a later value
 * replaces an earlier one in the snapshot. TakePass hands the snapshot over and starts a fresh
 * one, while the log runs on.
 */
#include "engine/services/shaderside/shadowstaterecorder.h"

#include "ostrum0/dbg.h"

#include <utility>

namespace
{
// Texture-coordinate sets a vertex layout lists the sizes of.
constexpr int MAX_TEXCOORD_SETS = 8;

bool IsSampler(int nSampler)
{
	return nSampler >= 0 && nSampler < DrawShading_t::SAMPLER_COUNT;
}
} // namespace

void CShadowStateRecorder::ResetToDefaults()
{
	// The reset itself is logged; only the snapshot goes back to its defaults.
	m_Log.Record(0);
	m_Pass = ShaderSnapshot_t();
}

void CShadowStateRecorder::EnableDepthWrite(bool bEnable)
{
	m_Log.Record(2, bEnable);
	m_Pass.m_bDepthWrite = bEnable;
}

void CShadowStateRecorder::EnableDepthTest(bool bEnable)
{
	m_Log.Record(3, bEnable);
	m_Pass.m_bDepthTest = bEnable;
}

void CShadowStateRecorder::EnableBlending(bool bEnable)
{
	m_Log.Record(15, bEnable);
	m_Pass.m_bBlending = bEnable;
}

void CShadowStateRecorder::SetBlendFactors(int eSource, int eDestination)
{
	m_Log.Record(16, eSource, eDestination);
	m_Pass.m_eBlendSource = eSource;
	m_Pass.m_eBlendDestination = eDestination;
}

void CShadowStateRecorder::EnableBackFaceCulling(bool bEnable)
{
	m_Log.Record(20, bEnable);
	m_Pass.m_bCullBackFaces = bEnable;
}

void CShadowStateRecorder::SetVertexLayout(unsigned int nFormat, int nTexCoordSets, const int *pTexCoordSizes,
										   int nBones, int nUserDataSize)
{
	// The size list is logged only for a count of 0 to 8. A count of 9 or -1 gives an empty list,
	// though the count itself is still logged as passed.
	const int nListed = nTexCoordSets >= 0 && nTexCoordSets <= MAX_TEXCOORD_SETS ? nTexCoordSets : 0;
	m_Log.Record(23, nFormat, nTexCoordSets, ShaderInts_t{pTexCoordSizes, nListed}, nBones, nUserDataSize);
}

void CShadowStateRecorder::SetVertexProgram(const char *pszName, int nStaticVariant)
{
	m_Log.Record(24, pszName, nStaticVariant);
	// A null name is stored as an empty one; the static variant goes to the log alone.
	m_Pass.m_strVertexProgram = pszName ? pszName : "";
}

void CShadowStateRecorder::SetPixelProgram(const char *pszName, int nStaticVariant)
{
	m_Log.Record(25, pszName, nStaticVariant);
	m_Pass.m_strPixelProgram = pszName ? pszName : "";
}

void CShadowStateRecorder::EnableSampler(int nSampler, bool bEnable)
{
	m_Log.Record(32, nSampler, bEnable);
	// The index is checked before it reaches the fixed array; a bad one has already been logged
	// and is then warned about.
	if (IsSampler(nSampler))
		m_Pass.m_bSamplerEnabled[nSampler] = bEnable;
	else
		DevWarning("Shader pass: sampler %d is not one of 0 .. %d\n", nSampler, DrawShading_t::SAMPLER_COUNT - 1);
}

ShaderSnapshot_t CShadowStateRecorder::TakePass()
{
	return std::exchange(m_Pass, ShaderSnapshot_t());
}
