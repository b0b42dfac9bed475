/*
 * Takes its distance and solidity from the level's key values, sets up a static brush body, and
 * sends the distance to the client as an unscaled float.
 */
#include "dlls/world/brushes/funclod.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"
#include "qstdlib/strtools.h"

#include <cstddef>
#include <cstdlib>

extern SendPropTable DT_BaseEntity;

ENTITY_FACTORY(func_lod, CFunc_LOD);

// The distance has no key here because KeyValue parses it by hand.
DATADESC_BEGIN(CFunc_LOD)
	DATADESC_MEMBER(m_fDisappearDist, FIELD_FLOAT),
DATADESC_END(CFunc_LOD)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_Func_LOD)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	SendPropFloatNoScale("m_fDisappearDist", offsetof(CFunc_LOD, m_fDisappearDist), sizeof(float)),
SEND_TABLE_END(DT_Func_LOD);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CFunc_LOD, DT_Func_LOD)

bool CFunc_LOD::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "DisappearDist") == 0)
	{
		// Text that is not a number gives 0.
		SetNetworked(m_fDisappearDist, static_cast<float>(atof(pszValue)));
		return true;
	}
	if (Q_stricmp(pszKeyName, "Solid") == 0)
	{
		// A nonzero value adds the not-solid flag; zero leaves the flags as they are. The key
		// counts as handled either way.
		if (atoi(pszValue) != 0)
			CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
		return true;
	}
	// Other keys, such as the model's name, are left to the base class.
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CFunc_LOD::Spawn()
{
	SetModel(STRING(GetModelName()));
	SetSolid(SOLIDTYPE_BRUSH);
	BaseClass::Spawn();
	CreatePhysics();
}

bool CFunc_LOD::CreatePhysics()
{
	PhysicsInitStatic();
	return true;
}
