// The client entity's teams: the team object of its team number, and whether
// it shares a team with another entity or with the local player.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "cl_dll/clientworld/c_team.h"

C_Team *C_BaseEntity::GetTeam()
{
	return FindTeamByNumber(m_iTeamNum);
}

bool C_BaseEntity::InSameTeam(C_BaseEntity *pEntity)
{
	return pEntity && GetTeam() && GetTeam() == pEntity->GetTeam();
}

bool C_BaseEntity::InLocalTeam()
{
	C_Team *pTeam = GetTeam();
	return pTeam && pTeam == FindLocalPlayerTeam();
}
