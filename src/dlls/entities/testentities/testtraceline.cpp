// test_traceline: a developer entity that spins every tick, for checking traces
// against a moving entity and for seeing that thinks run.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"
#include "ostrum1/convar/convar.h"

#include <cmath>

ConVar traceline_spin("traceline_spin", "1");

class CTestTraceline : public CBaseEntity
{
public:
	DECLARE_CLASS(CTestTraceline, CBaseEntity);
	DECLARE_DATADESC();

	void Spawn() override
	{
		SetRenderColorRGB(255, 255, 255);
		SetRenderAlpha(255);
		SetThink(&CTestTraceline::Spin);
		SetNextThink(gpGlobals->m_flCurTime);
	}

	void Spin()
	{
		float time = gpGlobals->m_flCurTime;
		if (traceline_spin.GetBool())
		{
			float s = std::sin(time);
			QAngle angles = GetLocalAngles();
			angles.x = (s * s * s + 2.0f) * 90.0f;
			angles.y = time * 10.0f;
			SetLocalAngles(angles);
		}
		SetNextThink(time);
	}
};

BEGIN_DATADESC(CTestTraceline)
	DEFINE_FUNCTION(Spin),
END_DATADESC(CTestTraceline)

LINK_ENTITY_TO_CLASS(test_traceline, CTestTraceline);
