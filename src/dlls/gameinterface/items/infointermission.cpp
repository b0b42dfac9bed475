// "info_intermission": a hidden point that marks an intermission viewpoint and,
// two seconds after it spawns, turns to face the entity it targets.
#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/datadesc/datadesc.h"
#include "interfaces/icollideable.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"

namespace
{
constexpr float AIM_DELAY = 2.0f;
} // namespace

class CInfoIntermission : public CPointEntity
{
public:
	CLASS_ALIASES(CInfoIntermission, CPointEntity);

	void Spawn() override
	{
		SetSolid(SOLIDTYPE_NONE);
		AddEffects(EF_HIDDEN);
		SetLocalAngles(QAngle(0.0f, 0.0f, 0.0f));
		SetNextThink(CurrentTime() + AIM_DELAY);
	}

	void Think() override
	{
		CBaseEntity *pTarget = gEntList.FindEntityByName(nullptr, STRING(m_target));
		if (!pTarget)
			return;
		Vector direction = pTarget->GetLocalOrigin() - GetLocalOrigin();
		VectorNormalize(direction);
		QAngle angles;
		VectorToAngles(direction, angles);
		SetLocalAngles(angles);
	}
};

ENTITY_FACTORY(info_intermission, CInfoIntermission);
