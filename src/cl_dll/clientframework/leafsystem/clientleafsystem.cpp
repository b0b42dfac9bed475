#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"

#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

namespace
{
// The engine's factory callback: the one leaf system.
void *CreateClientLeafSystemInterface()
{
	return static_cast<IClientLeafSystemEngine *>(&ClientLeafSystem());
}
InterfaceRegistration g_LeafSystemRegistration(CreateClientLeafSystemInterface, CLIENTLEAFSYSTEM_INTERFACE_VERSION);
} // namespace

ClientRenderHandle_t CClientLeafSystem::AddRenderable(IClientRenderable *pRenderable, int renderGroup)
{
	const ClientRenderHandle_t handle =
		m_Entries.Add({pRenderable, renderGroup, true, Vector(0, 0, 0), Vector(0, 0, 0)});
	m_ChangedRenderables.push_back(handle);
	return handle;
}

void CClientLeafSystem::ChangeRenderableRenderGroup(ClientRenderHandle_t handle, int renderGroup)
{
	if (Entry_t *pEntry = m_Entries.Find(handle))
		pEntry->m_nRenderGroup = renderGroup;
}

void CClientLeafSystem::RenderableChanged(ClientRenderHandle_t handle)
{
	++m_nChangeNotices;
	Entry_t *pEntry = m_Entries.Find(handle);
	if (!pEntry || pEntry->m_bChangePending)
		return;
	pEntry->m_bChangePending = true;
	m_ChangedRenderables.push_back(handle);
}

void CClientLeafSystem::RemoveRenderable(ClientRenderHandle_t handle)
{
	// A queued handle that is handed out again stays queued for its new renderable.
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

void CClientLeafSystem::Update(float)
{
	RecomputeChangedRenderables();
}

void CClientLeafSystem::RecomputeChangedRenderables()
{
	// A renderable asked for its box may report a change again: that one waits
	// for the next frame.
	std::vector<ClientRenderHandle_t> changed;
	changed.swap(m_ChangedRenderables);
	for (ClientRenderHandle_t handle : changed)
	{
		Entry_t *pEntry = m_Entries.Find(handle);
		if (!pEntry || !pEntry->m_bChangePending)
			continue;
		pEntry->m_bChangePending = false;
		pEntry->m_pRenderable->GetRenderBoundsWorldspace(pEntry->m_vecWorldMins, pEntry->m_vecWorldMaxs);
	}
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

bool CClientLeafSystem::GetWorldSpaceBounds(ClientRenderHandle_t handle, Vector &mins, Vector &maxs) const
{
	const Entry_t *pEntry = m_Entries.Find(handle);
	if (!pEntry)
		return false;
	mins = pEntry->m_vecWorldMins;
	maxs = pEntry->m_vecWorldMaxs;
	return true;
}

bool CClientLeafSystem::IsChangePending(ClientRenderHandle_t handle) const
{
	const Entry_t *pEntry = m_Entries.Find(handle);
	return pEntry && pEntry->m_bChangePending;
}

int CClientLeafSystem::RenderableCount() const
{
	return m_Entries.Count();
}

void CClientLeafSystem::Reset()
{
	m_Entries.Clear();
	m_ChangedRenderables.clear();
	m_nChangeNotices = 0;
}

CClientLeafSystem &ClientLeafSystem()
{
	static CClientLeafSystem s_LeafSystem;
	return s_LeafSystem;
}
