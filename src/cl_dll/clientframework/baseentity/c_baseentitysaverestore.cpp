// A client entity in the client's save games: its save description written and
// read through the shared save code.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "game_shared/saverestore/isaverestore.h"

int C_BaseEntity::Save(ISave &save)
{
	return save.WriteAll(this, GetDataDescMap());
}

int C_BaseEntity::Restore(IRestore &restore)
{
	const int result = restore.ReadAll(this, GetDataDescMap());
	// The saved world placement is the truth: the local placement is made from
	// it, under the parent the entity has now.
	const Vector origin = m_vecAbsOrigin;
	const QAngle angles = m_angAbsRotation;
	AddEFlags(ENTFLAG_STALE_ABS_TRANSFORM);
	SetAbsOrigin(origin);
	SetAbsAngles(angles);
	return result;
}
