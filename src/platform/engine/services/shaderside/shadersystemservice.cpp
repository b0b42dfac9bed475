/*
 * Forwards the shader-side calls of one process-wide service to the draw session last set in its
 * single shared pointer; while that pointer is null, the calls do nothing.
 */
#include "engine/services/shaderside/shadersystemservice.h"

#include "engine/services/shaderside/shaderdrawsession.h"

#include <utility>

namespace
{
// The texture group the shader-init service loads from unless told otherwise.
constexpr const char *DEFAULT_TEXTURE_GROUP = "Other textures";
} // namespace

CShaderSystemService &CShaderSystemService::Get()
{
	static CShaderSystemService s_Service;
	return s_Service;
}

const char *CShaderSystemService::TextureGroup() const
{
	// Only the logging needs a session; the group name is returned either way.
	if (m_pSession)
		m_pSession->SystemLog().Record(0);
	return DEFAULT_TEXTURE_GROUP;
}

void CShaderSystemService::FinishSnapshotPass()
{
	if (m_pSession)
		m_pSession->FinishSnapshotPass();
}

void CShaderSystemService::DrawPass()
{
	if (m_pSession)
		m_pSession->DrawPass();
}

void CShaderSystemService::BindTexture(int nSampler, IQTexture *pTexture, int nFrame)
{
	if (m_pSession)
		m_pSession->BindTexture(nSampler, pTexture, nFrame);
}

CShaderDrawSession *CShaderSystemService::SetSession(CShaderDrawSession *pSession)
{
	// The previous session is returned so that a caller can put it back when its own run ends.
	return std::exchange(m_pSession, pSession);
}
