#include "cl_dll/hud/qdtvcamera.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "ostrum1/keyvalues/keyvalues.h"

void C_QDTVCamera::Init()
{
	RemoveListener();
	if (g_pGameEventManager && g_pGameEventManager->AddListener(this, false))
		m_pListeningTo = g_pGameEventManager;
}

void C_QDTVCamera::RemoveListener()
{
	if (m_pListeningTo)
		m_pListeningTo->RemoveListener(this);
	m_pListeningTo = nullptr;
}

void C_QDTVCamera::FireGameEvent(IGameEvent *pEvent)
{
	m_LastEvent = pEvent ? pEvent->GetName() : "";
}

C_QDTVCamera &QDTVCamera()
{
	static C_QDTVCamera s_Camera;
	return s_Camera;
}
