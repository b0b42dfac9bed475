#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/mathlib/vector.h"

ClientRenderHandle_t CClientLeafSystem::AddRenderable(IClientRenderable *pRenderable, int renderGroup)
{
	ClientRenderHandle_t handle;
	if (!m_FreeHandles.empty())
	{
		handle = m_FreeHandles.back();
		m_FreeHandles.pop_back();
	}
	else
	{
		handle = static_cast<ClientRenderHandle_t>(m_Entries.size());
		m_Entries.emplace_back();
	}
	m_Entries[handle] = {pRenderable, renderGroup};
	return handle;
}

void CClientLeafSystem::ChangeRenderableRenderGroup(ClientRenderHandle_t handle, int renderGroup)
{
	if (GetRenderable(handle))
		m_Entries[handle].m_nRenderGroup = renderGroup;
}

void CClientLeafSystem::RenderableChanged(ClientRenderHandle_t)
{
	++m_nChangeNotices;
}

void CClientLeafSystem::RemoveRenderable(ClientRenderHandle_t handle)
{
	if (!GetRenderable(handle))
		return;
	m_Entries[handle] = {};
	m_FreeHandles.push_back(handle);
}

void CClientLeafSystem::ComputeDefaultWorldSpaceBounds(IClientRenderable *pRenderable, Vector &mins, Vector &maxs)
{
	Vector localMins, localMaxs;
	pRenderable->GetRenderBounds(localMins, localMaxs);
	Matrix3x4 toWorld;
	AnglesOriginToMatrix3x4(pRenderable->GetDrawAngles(), pRenderable->GetDrawOrigin(), toWorld);
	TransformBox(toWorld, localMins, localMaxs, mins, maxs);
}

IClientRenderable *CClientLeafSystem::GetRenderable(ClientRenderHandle_t handle) const
{
	return handle < m_Entries.size() ? m_Entries[handle].m_pRenderable : nullptr;
}

int CClientLeafSystem::GetRenderGroup(ClientRenderHandle_t handle) const
{
	return GetRenderable(handle) ? m_Entries[handle].m_nRenderGroup : -1;
}

int CClientLeafSystem::RenderableCount() const
{
	return static_cast<int>(m_Entries.size() - m_FreeHandles.size());
}

void CClientLeafSystem::Reset()
{
	m_Entries.clear();
	m_FreeHandles.clear();
	m_nChangeNotices = 0;
}

CClientLeafSystem &ClientLeafSystem()
{
	static CClientLeafSystem s_LeafSystem;
	return s_LeafSystem;
}
