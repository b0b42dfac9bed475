#include "cl_dll/clientframework/shadows/clientshadowmgr.h"

ClientShadowHandle_t CClientShadowMgr::CreateShadow(const CEntityHandleBase &entity, int flags)
{
	return m_Shadows.Add({flags, entity, 0});
}

void CClientShadowMgr::DestroyShadow(ClientShadowHandle_t handle)
{
	m_Shadows.Remove(handle);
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
	if (Shadow_t *pShadow = m_Shadows.Find(handle))
		pShadow->m_nFalloffBias = bias;
}

void CClientShadowMgr::ApplyShadowToReceiver(ClientShadowHandle_t, IClientRenderable *, int)
{
	++m_nReceiverApplies;
}

void CClientShadowMgr::ClearShadowsOnReceiver(IClientRenderable *, int)
{
	++m_nReceiverClears;
}

bool CClientShadowMgr::IsShadow(ClientShadowHandle_t handle) const
{
	return m_Shadows.Find(handle) != nullptr;
}

int CClientShadowMgr::GetShadowFlags(ClientShadowHandle_t handle) const
{
	const Shadow_t *pShadow = m_Shadows.Find(handle);
	return pShadow ? pShadow->m_nFlags : -1;
}

int CClientShadowMgr::ShadowCount() const
{
	return m_Shadows.Count();
}

void CClientShadowMgr::Reset()
{
	m_Shadows.Clear();
	m_nDirtyListAdds = 0;
	m_nDirtyMarks = 0;
	m_nReceiverApplies = 0;
	m_nReceiverClears = 0;
}

CClientShadowMgr &ClientShadowMgr()
{
	static CClientShadowMgr s_ShadowMgr;
	return s_ShadowMgr;
}
