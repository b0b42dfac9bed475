#include "dlls/player/baseplayer.h"

#include "dlls/entities/network/predictablelist.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"

void CBasePlayer::PostConstruct(const char *pszClassName)
{
	BaseClass::PostConstruct(pszClassName);
	g_PredictableList.Insert(this);
}

int CBasePlayer::GetUserID() const
{
	return g_pEngineServer && edict() ? g_pEngineServer->GetPlayerUserId(edict()) : -1;
}

void CBasePlayer::RequestOrigin(const Vector &position)
{
	m_vecRequestedOrigin = position;
	m_bOriginRequested = true;
}

void CBasePlayer::ApplyOriginRequest()
{
	if (m_bOriginRequested)
		SetAbsOrigin(m_vecRequestedOrigin);
}

CBasePlayer *ToBasePlayer(CBaseEntity *pEntity)
{
	return pEntity && pEntity->IsPlayer() ? dynamic_cast<CBasePlayer *>(pEntity) : nullptr;
}
