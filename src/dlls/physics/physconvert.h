// CPhysConvert ("phys_convert"): on "ConvertTarget" turns the entities its
// target names into free physics entities: each is replaced by a simple
// physics brush or prop that takes over its body (or gets a new one), its name
// and its children. Players are left as they are.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CPhysConvert : public CLogicalEntity
{
public:
	CLASS_ALIASES(CPhysConvert, CLogicalEntity);
	DATADESC_DECLARE();

	// Spawn flag: the converted objects start asleep.
	static constexpr int kPhysConvertFlagAsleep = 0x0001;
	static constexpr int MAX_CONVERT_TARGETS = 512;

	void ConvertTarget(CBaseEntity *pActivator);
	void InputConvertTarget(inputparams_t &params);

	COutputNoValue m_OnConvert;
	string_t m_swapModel = STRING_NONE;

private:
	// False, with a developer warning, for a player: players are never converted.
	bool IsConvertible(CBaseEntity *pTarget) const;
};

// The simple physics entity that replaces the entity, placed where it is and
// spawned, with the entity's body or a new one; null when none can be made.
CBaseEntity *CreateSimplePhysicsObject(CBaseEntity *pEntity, bool createAsleep);
// Hands the old entity's movable body to the new one; false when the old one
// has none or only a static one.
bool TransferPhysicsObject(CBaseEntity *pOld, CBaseEntity *pNew, bool wake);
