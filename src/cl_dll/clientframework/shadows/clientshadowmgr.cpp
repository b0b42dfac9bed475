#include "cl_dll/clientframework/shadows/clientshadowmgr.h"

ClientShadowHandle_t CClientShadowMgr::CreateShadow(const CBaseHandle &entity, int flags)
{
	ClientShadowHandle_t handle;
	if (!m_FreeHandles.empty())
	{
		handle = m_FreeHandles.back();
		m_FreeHandles.pop_back();
	}
	else
	{
		handle = static_cast<ClientShadowHandle_t>(m_Shadows.size());
		m_Shadows.emplace_back();
	}
	m_Shadows[handle] = {true, flags, entity, 0};
	return handle;
}

void CClientShadowMgr::DestroyShadow(ClientShadowHandle_t handle)
{
	if (!IsShadow(handle))
		return;
	m_Shadows[handle] = {};
	m_FreeHandles.push_back(handle);
}

void CClientShadowMgr::AddToDirtyShadowList(IClientRenderable *, bool)
{
	++m_nDirtyListAdds;
}

void CClientShadowMgr::MarkRenderToTextureShadowDirty(ClientShadowHandle_t)
{
	++m_nDirtyMarks;
}

void CClientShadowMgr::SetFalloffBias(ClientShadowHandle_t handle, unsigned char bias)
{
	if (IsShadow(handle))
		m_Shadows[handle].m_nFalloffBias = bias;
}

bool CClientShadowMgr::IsShadow(ClientShadowHandle_t handle) const
{
	return handle < m_Shadows.size() && m_Shadows[handle].m_bInUse;
}

int CClientShadowMgr::GetShadowFlags(ClientShadowHandle_t handle) const
{
	return IsShadow(handle) ? m_Shadows[handle].m_nFlags : -1;
}

int CClientShadowMgr::ShadowCount() const
{
	return static_cast<int>(m_Shadows.size() - m_FreeHandles.size());
}

void CClientShadowMgr::Reset()
{
	m_Shadows.clear();
	m_FreeHandles.clear();
	m_nDirtyListAdds = 0;
	m_nDirtyMarks = 0;
}

CClientShadowMgr &ClientShadowMgr()
{
	static CClientShadowMgr s_ShadowMgr;
	return s_ShadowMgr;
}
