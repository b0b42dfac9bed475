/*
 * Moves a brush along a chain of path corners by move-done callbacks and takes damage on the way.
 * Start refills the health and calls Next, which heads for the corner that m_target leads to. On
 * arrival Wait tells that corner, takes over its target as m_target and hands back to Next, at
 * once or after the corner's delay. m_hTargetEnt holds the corner being approached; when there is
 * none, the trip ends in Halt.
 */
#include "dlls/world/guntarget.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/finitekeys.h"
#include "dlls/gameinterface/combat/damageamount.h"
#include "game_shared/takedamageinfo.h"

namespace
{
constexpr float DEFAULT_GUNTARGET_SPEED = 100.0f;
constexpr float GUNTARGET_START_DELAY = 0.3f;
// The military class of the characters' class table: soldiers aim at it.
constexpr int GUNTARGET_CLASS = 15;
} // namespace

ENTITY_FACTORY(func_guntarget, CGunTarget);

DATADESC_BEGIN(CGunTarget)
	DATADESC_MEMBER(m_on, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_hTargetEnt, FIELD_EHANDLE),
	DATADESC_MEMBER(m_bActivated, FIELD_BOOLEAN),
	DATADESC_FUNCTION(Next),
	DATADESC_FUNCTION(Start),
	DATADESC_FUNCTION(Wait),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Start", InputStart),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Stop", InputStop),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_OUTPUT(m_OnDeath, "OnDeath"),
DATADESC_END(CGunTarget)

void CGunTarget::Spawn()
{
	SetSolid(SOLIDTYPE_BRUSH);
	SetMoveType(MOVETYPE_PUSH);
	SetModel(STRING(GetModelName()));
	RefuseNonFiniteKeys(this, {{&m_flSpeed, "speed"}});
	if (m_flSpeed == 0.0f)
		m_flSpeed = DEFAULT_GUNTARGET_SPEED;
	SetTakeDamage(DAMAGEMODE_IMMUNE);
	AddFlag(FL_CHARACTER_NPC);
	m_on = false;
	// Keeps the level's health value so that Start can refill it after damage or death.
	m_iMaxHealth = m_iHealth;
	if (HasSpawnFlags(SF_GUNTARGET_START_ON))
	{
		SetMoveDone(&CGunTarget::Start);
		SetMoveDoneTime(GUNTARGET_START_DELAY);
	}
	CreatePhysics();
}

void CGunTarget::Activate()
{
	BaseClass::Activate();
	if (m_bActivated)
		return;
	m_bActivated = true;
	CBaseEntity *pCorner = GetNextTarget();
	if (!pCorner)
		return;
	m_hTargetEnt = pCorner;
	const Vector origin = pCorner->GetAbsOrigin();
	Teleport(&origin, nullptr, nullptr);
}

bool CGunTarget::CreatePhysics()
{
	PhysicsInitShadow(false, false);
	return true;
}

int CGunTarget::Classify()
{
	return GUNTARGET_CLASS;
}

void CGunTarget::Halt()
{
	SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	SetMoveDoneTime(-1.0f);
	SetTakeDamage(DAMAGEMODE_IMMUNE);
	m_on = false;
}

void CGunTarget::Start()
{
	SetTakeDamage(DAMAGEMODE_FULL);
	AddFlag(FL_AUTOAIM_TARGET);
	m_hTargetEnt = GetNextTarget();
	if (!m_hTargetEnt.Get())
		return;
	m_iHealth = m_iMaxHealth;
	m_on = true;
	Next();
}

void CGunTarget::Next()
{
	SetThink(static_cast<BASEPTR>(nullptr));
	CBaseEntity *pCorner = GetNextTarget();
	m_hTargetEnt = pCorner;
	if (!pCorner)
	{
		Halt();
		return;
	}
	// Set before the move begins, because a corner at the present position can end the move, and
	// so call Wait, inside MoveToPosition.
	SetMoveDone(&CGunTarget::Wait);
	MoveToPosition(pCorner->GetLocalOrigin(), m_flSpeed);
}

void CGunTarget::Wait()
{
	CBaseEntity *pCorner = m_hTargetEnt.Get();
	if (!pCorner)
	{
		Halt();
		return;
	}
	variant_t nothing;
	pCorner->AcceptInput("InPass", this, this, nothing, 0);
	m_flWait = pCorner->GetDelay();
	// From here GetNextTarget finds the corner after this one; without the copy, Next would pick
	// the same corner again.
	m_target = pCorner->m_target;
	SetMoveDone(&CGunTarget::Next);
	if (m_flWait != 0.0f)
	{
		SetMoveDoneTime(m_flWait);
		return;
	}
	// Corners reached without moving chain no further within one call: the
	// next leg waits a tick, so a loop of them can never recurse for ever.
	if (m_bPassingOn)
	{
		SetMoveDoneTime(FrameTime());
		return;
	}
	// Marks the nested call: if Next arrives at once, the inner Wait sees the flag and uses the
	// timer instead of calling Next again.
	m_bPassingOn = true;
	Next();
	m_bPassingOn = false;
}

void CGunTarget::InputToggle(inputparams_t &)
{
	if (m_on)
		Halt();
	else
		Start();
}

int CGunTarget::OnTakeDamage(const CTakeDamageInfo &info)
{
	if (m_iHealth <= 0)
		return 0;
	// Damage that truncates to 0 costs no health: 0.9 is ignored, while 1.5 passes the test and
	// goes into HealthAfterLoss unrounded.
	if (FloatToIntTruncated(info.GetDamage()) != 0)
		SetHealth(HealthAfterLoss(m_iHealth, info.GetDamage()));
	if (m_iHealth >= 1)
		return 0;
	SetHealth(0);
	// Halts before firing, so that a "Start" sent by the output is not undone here.
	Halt();
	m_OnDeath.FireOutput(info.GetInflictor(), this);
	return 0;
}
