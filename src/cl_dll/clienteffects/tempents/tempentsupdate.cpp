// The pool's frame: every entity simulated, drawn or freed.
#include "cl_dll/clienteffects/tempents/tempents.h"

#include "cl_dll/clienteffects/tempents/tempentclock.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineclient.h"

void CTempEnts::Update()
{
	if (m_ActiveTempEnts.Count() == 0 || !g_pEngineClient || !g_pEngineClient->IsInGame())
		return;
	// Runs through 0..31 and back to 0. It moves on even in a frame of no length, as it comes
	// before that test.
	m_nUpdateCounter = (m_nUpdateCounter + 1) & 31;
	const float flFrameTime = TempEntFrameTime();
	if (flFrameTime == 0.0f)
	{
		// No time has passed, so entities are only drawn; none is simulated or freed.
		for (auto i = m_ActiveTempEnts.Head(); i != m_ActiveTempEnts.InvalidIndex(); i = m_ActiveTempEnts.Next(i))
			AddToRenderLists(m_ActiveTempEnts[i]);
		return;
	}
	SimulateFrame(flFrameTime);
}

void CTempEnts::SimulateFrame(float flFrameTime)
{
	auto i = m_ActiveTempEnts.Head();
	while (i != m_ActiveTempEnts.InvalidIndex())
	{
		// Read before the entity can be freed, as freeing i may make its link unusable.
		const auto next = m_ActiveTempEnts.Next(i);
		C_LocalTempEntity *pTemp = m_ActiveTempEnts[i];
		if (!pTemp->IsActive() || !pTemp->Frame(flFrameTime, m_nUpdateCounter))
		{
			FreeTempEnt(i);
		}
		else if (!AddToRenderLists(pTemp) && !(pTemp->m_nFlags & LTE_PERSIST))
		{
			// Not drawn and not marked to persist: its life ends now, with fading off, before it
			// is freed.
			pTemp->m_flDieTime = TempEntCurrentTime();
			pTemp->m_nFlags &= ~LTE_FADE_OUT;
			FreeTempEnt(i);
		}
		i = next;
	}
}
