// CLogicCollisionPair ("logic_collision_pair"): switches physical collisions
// between two named physics objects off and on.
#pragma once

#include "dlls/entities/base/pointentities.h"

class IPhysicsObject;

class CLogicCollisionPair : public CLogicalEntity
{
public:
	CLASS_ALIASES(CLogicCollisionPair, CLogicalEntity);
	DATADESC_DECLARE();

	void Activate() override;

	void InputDisableCollisions(inputparams_t &params);
	void InputEnableCollisions(inputparams_t &params);

	string_t m_nameAttach1 = STRING_NONE;
	string_t m_nameAttach2 = STRING_NONE;
	bool m_disabled = false;

private:
	// Switches the pair; nothing when both names find the same object.
	void SetCollisions(bool enable);
};
