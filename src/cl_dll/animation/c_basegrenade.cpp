// The client grenade: its receive table, prediction description, network
// class, the client-side name "grenade", and its detonation, which only looks.
#include "cl_dll/animation/c_basegrenade.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/effectutil.h"
#include "game_shared/movement/movementaccess.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <cstddef>

ENTITY_FACTORY(grenade, C_BaseGrenade);

namespace
{
// What a detonating grenade looks for below it.
constexpr unsigned int GRENADE_DETONATE_MASK = 0x600400B;
// The trace starts above the origin so that a grenade resting on the floor does not begin its ray
// inside it. An origin at height 100 is traced from 108 down to 76.
constexpr float GRENADE_DETONATE_ABOVE = 8.0f;
constexpr float GRENADE_DETONATE_BELOW = 24.0f;
// The screen shake of a detonation.
constexpr float GRENADE_SHAKE_FREQUENCY = 150.0f;
constexpr float GRENADE_SHAKE_DURATION = 1.0f;
} // namespace

#define GRENADE_OFFSET(member) static_cast<int>(offsetof(C_BaseGrenade, member))

// The names are matched with the server's table, so a member can be renamed here only if its
// string stays. Velocity, flags and next attack time are not declared by C_BaseGrenade itself but
// inherited.
RECEIVE_TABLE_BEGIN_DERIVED(DT_BaseGrenade, DT_BaseCombatCharacter)
	MakeRecvPropFloat("m_flDamage", GRENADE_OFFSET(m_flDamage)),
	MakeRecvPropFloat("m_DmgRadius", GRENADE_OFFSET(m_DmgRadius)),
	MakeRecvPropBool("m_bIsLive", GRENADE_OFFSET(m_bIsLive)),
	MakeRecvPropEHandle("m_hThrower", GRENADE_OFFSET(m_hThrower)),
	MakeRecvPropVector("m_vecVelocity", GRENADE_OFFSET(m_vecVelocity)),
	MakeRecvPropInt("m_fFlags", GRENADE_OFFSET(m_fFlags)),
	MakeRecvPropTime("m_flNextAttack", GRENADE_OFFSET(m_flNextAttack)),
RECEIVE_TABLE_END(DT_BaseGrenade);

#undef GRENADE_OFFSET

CLIENT_NETCLASS_REGISTER(C_BaseGrenade, DT_BaseGrenade, CBaseGrenade)

RecvPropTable *C_BaseGrenade::GetRecvTable()
{
	return &DT_BaseGrenade;
}

// The tolerances let a predicted velocity or attack time differ slightly from the server's without
// counting as a prediction error.
PREDDESC_BEGIN(C_BaseGrenade)
	PREDDESC_MEMBER(m_hThrower, FIELD_EHANDLE, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_bIsLive, FIELD_BOOLEAN, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_DmgRadius, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER(m_flDamage, FIELD_FLOAT, FIELDFLAG_NETWORKED),
	PREDDESC_MEMBER_TOLERANT(m_vecVelocity, FIELD_VECTOR, FIELDFLAG_NETWORKED, 0.5f),
	PREDDESC_MEMBER_TOLERANT(m_flNextAttack, FIELD_FLOAT, FIELDFLAG_NETWORKED, 0.001f),
PREDDESC_END(C_BaseGrenade)

C_BaseGrenade::C_BaseGrenade()
{
	m_bSimulatedEveryTick = true;
	UpdateInterpolationAmounts();
}

C_BaseGrenade::~C_BaseGrenade() = default;

void C_BaseGrenade::Precache()
{
	BaseClass::Precache();
	PrecacheScriptSound("BaseGrenade.Explode");
}

// The trace result is handed to the virtual Explode, which is empty in this class, so a derived
// grenade can act on the surface found without repeating the trace.
void C_BaseGrenade::Detonate()
{
	const Vector origin = GetAbsOrigin();
	raydesc_t ray;
	ray.Init(origin + Vector(0.0f, 0.0f, GRENADE_DETONATE_ABOVE), origin - Vector(0.0f, 0.0f, GRENADE_DETONATE_BELOW));
	traceresult_t trace;
	movement::UTIL_TraceRay(ray, GRENADE_DETONATE_MASK, this, 0, &trace);
	Explode(&trace, DMG_BLAST);
	// An amplitude of 0 means no shake. The origin is read again here, so an override of Explode
	// that moves the grenade also moves the centre of the shake.
	if (GetShakeAmplitude() != 0.0f)
		ScreenShake(GetAbsOrigin(), GetShakeAmplitude(), GRENADE_SHAKE_FREQUENCY, GRENADE_SHAKE_DURATION,
					GetShakeRadius(), SHAKE_START, false);
}

void C_BaseGrenade::DetonateNow()
{
	// The call is virtual, so a derived class that replaces Detonate changes this path too.
	Detonate();
}
