// test_traceline: a developer entity that spins every tick, for checking traces
// against a moving entity and for seeing that thinks run. It goes to every
// client with its own small table: colour, origin, rotation and parent.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/network/serverclasslist.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/edict.h"
#include "interfaces/globalvars.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/network/sendtable.h"

#include <cmath>
#include <cstddef>

// Read on every think, so a change takes effect at the entity's next one.
ConVar traceline_spin("traceline_spin", "1");

class CTestTraceline : public CBaseEntity
{
public:
	CLASS_ALIASES(CTestTraceline, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	int UpdateTransmitState() override { return SetTransmitState(EDICTSTATE_ALWAYS); }

	void Spawn() override
	{
		SetRenderColorRGB(255, 255, 255);
		SetRenderAlpha(255);
		SetThink(&CTestTraceline::Spin);
		// Due at once: the current time converts to the current tick, which counts as due.
		SetNextThink(g_pFrameState->m_flCurTime);
	}

	void Spin()
	{
		float time = g_pFrameState->m_flCurTime;
		if (traceline_spin.GetBool())
		{
			float s = std::sin(time);
			QAngle angles = GetLocalAngles();
			// The sine's cube lies in -1 to 1, so the pitch swings between 90 and 270 degrees; at
			// time 0 it is 180. The yaw below turns 10 degrees a second, a full circle in 36
			// seconds.
			angles.x = (s * s * s + 2.0f) * 90.0f;
			angles.y = time * 10.0f;
			SetLocalAngles(angles);
		}
		// Rescheduled even with the spin switched off, or switching it on again would find no
		// think running. The dispatch clears the tick before it calls the think, so this new one
		// stands.
		SetNextThink(time);
	}
};

DATADESC_BEGIN(CTestTraceline)
	DATADESC_FUNCTION(Spin),
DATADESC_END(CTestTraceline)

ENTITY_FACTORY(test_traceline, CTestTraceline);

namespace
{
// 19 bits spread over -16384 to 16384 give steps of about 1/16 unit (32768 / 524287).
constexpr int COORD_BITS = 19;
constexpr float COORD_EXTENT = 16384.0f;
} // namespace

// offsetof on a class with virtual functions makes GCC warn, so the warning is silenced for this
// table alone. The rotation goes out as three separate floats, which relies on the angles lying
// one after another in memory.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_TestTraceline)
	MakeSendPropInt("m_clrRender", offsetof(CTestTraceline, m_clrRender), sizeof(Color), 32, SENDFLAG_UNSIGNED),
	MakeSendPropVector("m_vecOrigin", offsetof(CTestTraceline, m_vecOrigin), sizeof(Vector), COORD_BITS, 0,
					   -COORD_EXTENT, COORD_EXTENT),
	MakeSendPropFloat("m_angRotation[0]", offsetof(CTestTraceline, m_angRotation), sizeof(float), COORD_BITS, 0,
					  -COORD_EXTENT, COORD_EXTENT),
	MakeSendPropFloat("m_angRotation[1]", offsetof(CTestTraceline, m_angRotation) + sizeof(float), sizeof(float),
					  COORD_BITS, 0, -COORD_EXTENT, COORD_EXTENT),
	MakeSendPropFloat("m_angRotation[2]", offsetof(CTestTraceline, m_angRotation) + 2 * sizeof(float), sizeof(float),
					  COORD_BITS, 0, -COORD_EXTENT, COORD_EXTENT),
	SendPropEHandle("moveparent", offsetof(CTestTraceline, m_hMoveParent)),
SEND_TABLE_END(DT_TestTraceline);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CTestTraceline, DT_TestTraceline)
