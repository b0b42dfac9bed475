// Which clients receive an entity: the base entity's transmit rules.
#include "dlls/entities/base/baseentity.h"
#include "dlls/gameinterface/gamerules/team.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/checktransmitinfo.h"

int CBaseEntity::ShouldTransmit(const CTransmitSelection &info)
{
	int state = UpdateTransmitState();
	if (state & EDICTSTATE_PVSCHECK)
		return EDICTSTATE_PVSCHECK;
	if (state & EDICTSTATE_ALWAYS)
		return EDICTSTATE_ALWAYS;
	if (state & EDICTSTATE_DONTSEND)
		return EDICTSTATE_DONTSEND;
	// A team may want its members to see the entity wherever it is.
	CTeam *pTeam = GetGlobalTeam(GetTeamNumber());
	CBasePlayer *pRecipient = ToBasePlayer(EntityFromEdict(info.m_pClientEnt));
	if (pTeam && pRecipient && pTeam->ShouldTransmitToPlayer(pRecipient, this))
		return EDICTSTATE_ALWAYS;
	return EDICTSTATE_PVSCHECK;
}

bool CBaseEntity::IsMarkedForTransmit(const CTransmitSelection &info) const
{
	const int index = entindex();
	return index >= 0 && index < MAX_EDICTS && info.m_pTransmitEdict && info.m_pTransmitEdict->IsBitSet(index);
}

void CBaseEntity::SetTransmit(CTransmitSelection &info, bool bAlways)
{
	int index = entindex();
	if (index < 0 || index >= MAX_EDICTS || !info.m_pTransmitEdict)
		return;
	if (info.m_pTransmitEdict->IsBitSet(index))
		return;
	info.m_pTransmitEdict->Set(index);
	if (bAlways && info.m_pTransmitAlways)
		info.m_pTransmitAlways->Set(index);
	// A child is drawn relative to its parent, so the parent goes along.
	if (CBaseEntity *pParent = GetMoveParent())
		pParent->SetTransmit(info, bAlways);
}
