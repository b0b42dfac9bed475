#include "dlls/player/playerinfo.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqengineserver.h"
#include "qstdlib/strtools.h"

const char *CPlayerInfo::GetName()
{
	return m_pPlayer->GetPlayerName();
}

int CPlayerInfo::GetUserID()
{
	return m_pPlayer->GetUserID();
}

const char *CPlayerInfo::GetNetworkIDString()
{
	const char *pszID = g_pEngineServer && m_pPlayer->edict()
							? g_pEngineServer->GetPlayerNetworkIDString(m_pPlayer->edict())
							: nullptr;
	Q_strncpy(m_pPlayer->m_szNetworkIDString, pszID ? pszID : "", sizeof(m_pPlayer->m_szNetworkIDString));
	return m_pPlayer->m_szNetworkIDString;
}

int CPlayerInfo::GetTeamIndex()
{
	return m_pPlayer->GetTeamNumber();
}

void CPlayerInfo::SetAbsOrigin(const Vector &origin)
{
	if (m_pPlayer->IsBotControlled())
		m_pPlayer->SetAbsOrigin(origin);
}

void CPlayerInfo::SetAbsAngles(const QAngle &angles)
{
	if (m_pPlayer->IsBotControlled())
		m_pPlayer->SetAbsAngles(angles);
}

void CPlayerInfo::SetLocalOrigin(const Vector &origin)
{
	if (m_pPlayer->IsBotControlled())
		m_pPlayer->SetLocalOrigin(origin);
}

Vector CPlayerInfo::GetLocalOrigin()
{
	return m_pPlayer->IsBotControlled() ? m_pPlayer->GetLocalOrigin() : Vector(0.0f, 0.0f, 0.0f);
}

void CPlayerInfo::SetLocalAngles(const QAngle &angles)
{
	if (m_pPlayer->IsBotControlled())
		m_pPlayer->SetLocalAngles(angles);
}

QAngle CPlayerInfo::GetLocalAngles()
{
	return m_pPlayer->IsBotControlled() ? m_pPlayer->GetLocalAngles() : QAngle(0.0f, 0.0f, 0.0f);
}
