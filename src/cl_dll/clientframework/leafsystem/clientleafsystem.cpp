#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/mathlib/vector.h"

ClientRenderHandle_t CClientLeafSystem::AddRenderable(IClientRenderable *pRenderable, int renderGroup)
{
	return m_Entries.Add({pRenderable, renderGroup});
}

void CClientLeafSystem::ChangeRenderableRenderGroup(ClientRenderHandle_t handle, int renderGroup)
{
	if (Entry_t *pEntry = m_Entries.Find(handle))
		pEntry->m_nRenderGroup = renderGroup;
}

void CClientLeafSystem::RenderableChanged(ClientRenderHandle_t)
{
	++m_nChangeNotices;
}

void CClientLeafSystem::RemoveRenderable(ClientRenderHandle_t handle)
{
	m_Entries.Remove(handle);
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
	const Entry_t *pEntry = m_Entries.Find(handle);
	return pEntry ? pEntry->m_pRenderable : nullptr;
}

int CClientLeafSystem::GetRenderGroup(ClientRenderHandle_t handle) const
{
	const Entry_t *pEntry = m_Entries.Find(handle);
	return pEntry ? pEntry->m_nRenderGroup : -1;
}

int CClientLeafSystem::RenderableCount() const
{
	return m_Entries.Count();
}

void CClientLeafSystem::Reset()
{
	m_Entries.Clear();
	m_nChangeNotices = 0;
}

CClientLeafSystem &ClientLeafSystem()
{
	static CClientLeafSystem s_LeafSystem;
	return s_LeafSystem;
}
