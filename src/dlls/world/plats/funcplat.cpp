/*
 * Moves a lift between two heights and keeps m_toggle_state in step with it. SetupPlat works out
 * both ends and picks the starting one; GoUp and GoDown then start the loop, set the moving state
 * and choose the callback that runs when the move is done. That callback ends in HitTop or
 * HitBottom, which records the end reached. Uses, inputs, the trigger volume and blocking all go
 * through GoUp and GoDown, which are virtual so that a turning plat can add its rotation.
 */
#include "dlls/world/plats/funcplat.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/plats/plattrigger.h"
#include "game_shared/soundchannels.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum0/dbg.h"

namespace
{
constexpr float DEFAULT_PLAT_SPEED = 150.0f;
// A plat without "height" travels its brush's height less this.
constexpr float PLAT_HEIGHT_MARGIN = 8.0f;
// A plat that is not a toggle plat goes back down this long after its arrival at the top.
constexpr float PLAT_RETURN_DELAY = 3.0f;
constexpr float PLAT_BLOCK_DAMAGE = 1.0f;
} // namespace

ENTITY_FACTORY(func_plat, CFuncPlat);

DATADESC_BEGIN(CFuncPlat)
	DATADESC_USE(PlatUse),
	DATADESC_FUNCTION(CallGoDown),
	DATADESC_FUNCTION(CallHitTop),
	DATADESC_FUNCTION(CallHitBottom),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "GoUp", InputGoUp),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "GoDown", InputGoDown),
DATADESC_END(CFuncPlat)

void CFuncPlat::Precache()
{
	BaseClass::Precache();
	if (!IsToggleMode())
		CPlatTrigger::Create(this);
}

void CFuncPlat::Spawn()
{
	SetupPlat();
	CreatePhysics();
}

void CFuncPlat::SetupPlat()
{
	RefuseNonFiniteKeys();
	SetLocalAngles(QAngle(0.0f, 0.0f, 0.0f));
	SetSolid(SOLIDTYPE_BRUSH);
	SetMoveType(MOVETYPE_PUSH);
	SetModel(STRING(GetModelName()));

	// The level places the plat at its top, and the second position lies below it. Without
	// "height", a brush 136 units high travels 136 - 8 = 128 units, so the model has to be set
	// before its size is read here.
	m_vecPosition1 = GetLocalOrigin();
	m_vecPosition2 = m_vecPosition1;
	if (m_flHeight != 0.0f)
		m_vecPosition2.z -= m_flHeight;
	else
		m_vecPosition2.z -= CollisionProp()->OBBSize().z - PLAT_HEIGHT_MARGIN;

	if (m_flSpeed == 0.0f)
		m_flSpeed = DEFAULT_PLAT_SPEED;
	// Comes after the positions and the model, because for a plat that is not a toggle plat this
	// call also builds the trigger volume, sized from both.
	Precache();

	if (GetEntityName() != STRING_NONE)
	{
		UTIL_SetOrigin(this, m_vecPosition1);
		m_toggle_state = TOGGLE_AT_TOP;
		m_pfnUse = static_cast<USEPTR>(&CFuncPlat::PlatUse);
	}
	else
	{
		UTIL_SetOrigin(this, m_vecPosition2);
		m_toggle_state = TOGGLE_AT_BOTTOM;
	}
}

bool CFuncPlat::CreatePhysics()
{
	PhysicsInitShadow(false, false);
	return true;
}

void CFuncPlat::PlatUse(CBaseEntity *, CBaseEntity *, UseMode_t useType, float)
{
	// Only a toggle plat weighs the use type; any other plat accepts every use that reaches it.
	if (IsToggleMode() && !ShouldToggle(useType, m_toggle_state == TOGGLE_AT_BOTTOM))
		return;
	Toggle();
}

void CFuncPlat::InputToggle(inputparams_t &)
{
	Toggle();
}

void CFuncPlat::Toggle()
{
	if (IsToggleMode())
	{
		// A plat on its way matches neither state, so a toggle in mid-travel is ignored.
		if (m_toggle_state == TOGGLE_AT_TOP)
			GoDown();
		else if (m_toggle_state == TOGGLE_AT_BOTTOM)
			GoUp();
		return;
	}
	// From here on only the trigger volume and the inputs move the plat.
	m_pfnUse = nullptr;
	if (m_toggle_state == TOGGLE_AT_TOP)
		GoDown();
}

void CFuncPlat::InputGoUp(inputparams_t &)
{
	if (m_toggle_state == TOGGLE_AT_BOTTOM)
		GoUp();
}

void CFuncPlat::InputGoDown(inputparams_t &)
{
	if (m_toggle_state == TOGGLE_AT_TOP)
		GoDown();
}

void CFuncPlat::GoUp()
{
	StartMovingSound();
	m_toggle_state = TOGGLE_MOVING_UP;
	// Replaces the callback of the previous leg; after a wait at the top that is still CallGoDown.
	SetMoveDone(&CFuncPlat::CallHitTop);
	MoveToPosition(m_vecPosition1, m_flSpeed);
}

void CFuncPlat::GoDown()
{
	StartMovingSound();
	m_toggle_state = TOGGLE_MOVING_DOWN;
	SetMoveDone(&CFuncPlat::CallHitBottom);
	MoveToPosition(m_vecPosition2, m_flSpeed);
}

void CFuncPlat::Arrive(int state)
{
	// The loop ends before the arrival sound starts, and that sound goes out on a different
	// channel from the loop's CHAN_STATIC.
	StopMovingSound();
	PlayArrivalSound(CHAN_WEAPON);
	m_toggle_state = state;
}

void CFuncPlat::HitTop()
{
	Arrive(TOGGLE_AT_TOP);
	if (IsToggleMode())
		return;
	// No move is running now, so the move-done timer serves as a plain wait. A player touching the
	// trigger at the top sets it to one second from that touch: a last touch 2.5 seconds after
	// arrival puts the descent at 3.5 seconds instead of 3.
	SetMoveDone(&CFuncPlat::CallGoDown);
	SetMoveDoneTime(PLAT_RETURN_DELAY);
}

void CFuncPlat::HitBottom()
{
	Arrive(TOGGLE_AT_BOTTOM);
}

void CFuncPlat::Blocked(CBaseEntity *pOther)
{
	DevMsg(2, "%s Blocked by %s\n", GetClassname(), pOther->GetClassname());
	pOther->TakeDamage(CTakeDamageInfo(this, this, PLAT_BLOCK_DAMAGE, DMG_CRUSH));
	// Reversing restarts the loop and swaps the callback, so the plat arrives properly at the end
	// it came from.
	if (m_toggle_state == TOGGLE_MOVING_UP)
		GoDown();
	else if (m_toggle_state == TOGGLE_MOVING_DOWN)
		GoUp();
}
