/*
 * Moves a brush train leg by leg between named corners. Activate puts it on its first corner; Next
 * looks up m_target, starts the move and installs Wait as the move-done function; Wait tells the
 * corner of the arrival, then parks the train, schedules Next or goes straight on through PassOn.
 * During a leg m_hCurrentTarget is the corner being approached, while m_target already names the
 * one after it. The kTrainFlagWaitRetrigger spawn flag doubles as the run state: Start acts only
 * while it is set, Stop only while it is clear.
 */
#include "dlls/world/trains/functrain.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/finitekeys.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/paths/pathcorner.h"
#include "game_shared/soundchannels.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum0/dbg.h"

namespace
{
constexpr float DEFAULT_TRAIN_SPEED = 100.0f;
constexpr float DEFAULT_TRAIN_BLOCK_DAMAGE = 2.0f;
constexpr float TRAIN_BLOCK_INTERVAL = 0.5f;
constexpr float UNNAMED_TRAIN_START_DELAY = 0.1f;
} // namespace

ENTITY_FACTORY(func_train, CFuncTrain);

DATADESC_BEGIN(CFuncTrain)
	DATADESC_MEMBER(m_hCurrentTarget, FIELD_EHANDLE),
	DATADESC_MEMBER(m_activated, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_hEnemy, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flNextBlockTime, FIELD_TIME),
	DATADESC_MEMBER(m_iszLastTarget, FIELD_STRING),
	DATADESC_KEY(m_flBlockDamage, FIELD_FLOAT, "dmg"),
	DATADESC_FUNCTION(Wait),
	DATADESC_FUNCTION(Next),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Start", InputStart),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Stop", InputStop),
DATADESC_END(CFuncTrain)

void CFuncTrain::Precache()
{
	SetupSounds();
}

void CFuncTrain::Spawn()
{
	RefuseNonFiniteKeys();
	::RefuseNonFiniteKeys(this, {{&m_flBlockDamage, "dmg"}});
	Precache();
	// Zero counts as unset, here and for the block damage below, so a level that asks for 0 gets
	// 100 and 2 instead.
	if (m_flSpeed == 0.0f)
		m_flSpeed = DEFAULT_TRAIN_SPEED;
	if (m_target == STRING_NONE)
		Warning("FuncTrain with no target\n");
	if (m_flBlockDamage == 0.0f)
		m_flBlockDamage = DEFAULT_TRAIN_BLOCK_DAMAGE;
	SetMoveType(MOVETYPE_PUSH);
	SetSolid(SOLIDTYPE_BRUSH);
	SetModel(STRING(GetModelName()));
	if (HasSpawnFlags(kTrainFlagPassable))
		CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	m_activated = false;
}

void CFuncTrain::FindFirstTarget()
{
	if (m_hCurrentTarget.Get())
		return;
	CBaseEntity *pCorner = gEntList.FindEntityByName(nullptr, STRING(m_target));
	if (!pCorner)
	{
		Msg("Can't find target of train %s\n", STRING(m_target));
		return;
	}
	m_hCurrentTarget = pCorner;
	m_target = pCorner->m_target;
}

void CFuncTrain::PlaceAt(CBaseEntity *pCorner)
{
	const CCollisionProperty *pBox = CollisionProp();
	const Vector centre = (pBox->OBBMins() + pBox->OBBMaxs()) * 0.5f;
	// The corner marks the box centre, not the origin: a box from (0,0,0) to (64,64,32) has its
	// centre at (32,32,16), so a corner at (100,0,50) puts the origin at (68,-32,34).
	UTIL_SetOrigin(this, pCorner->GetLocalOrigin() - centre);
}

void CFuncTrain::Activate()
{
	BaseClass::Activate();
	// m_activated is saved, so an Activate after a restore does not put the train back on its
	// first corner.
	if (m_activated)
		return;
	m_activated = true;
	FindFirstTarget();
	CBaseEntity *pCorner = m_hCurrentTarget.Get();
	if (!pCorner)
		return;
	PlaceAt(pCorner);
	if (CollisionProp()->GetSolid() == SOLIDTYPE_BRUSH)
		PhysicsInitShadow(false, false);
	if (GetEntityName() != STRING_NONE)
	{
		AddSpawnFlags(kTrainFlagWaitRetrigger);
		return;
	}
	SetMoveDone(&CFuncTrain::Next);
	SetMoveDoneTime(UNNAMED_TRAIN_START_DELAY);
}

void CFuncTrain::Next()
{
	CBaseEntity *pCorner = gEntList.FindEntityByName(nullptr, STRING(m_target));
	if (!pCorner)
	{
		StopMovingSound();
		PlayArrivalSound(CHAN_VOICE);
		return;
	}
	// Kept for OnRestore, because the next line moves m_target past this corner.
	m_iszLastTarget = m_target;
	m_target = pCorner->m_target;
	m_flWait = pCorner->GetDelay();

	// The speed comes from the corner being left, not the one ahead, and 0 there keeps the present
	// speed.
	if (CBaseEntity *pLast = m_hCurrentTarget.Get(); pLast && pLast->m_flSpeed != 0.0f)
	{
		m_flSpeed = pLast->m_flSpeed;
		DevMsg(2, "Train %s speed to %4.2f\n", GetDebugName(), m_flSpeed);
	}
	m_hCurrentTarget = pCorner;
	m_hEnemy = pCorner;

	if (pCorner->HasSpawnFlags(CPathCorner::kPathCornerFlagTeleport))
	{
		AddEffects(EF_NO_INTERPOLATION);
		PlaceAt(pCorner);
		Wait();
		return;
	}
	StartMovingSound();
	RemoveEffects(EF_NO_INTERPOLATION);
	SetMoveDone(&CFuncTrain::Wait);
	const CCollisionProperty *pBox = CollisionProp();
	MoveToPosition(pCorner->GetLocalOrigin() - (pBox->OBBMins() + pBox->OBBMaxs()) * 0.5f, m_flSpeed);
}

void CFuncTrain::Wait()
{
	CBaseEntity *pCorner = m_hCurrentTarget.Get();
	if (pCorner)
	{
		// The corner is told before the flags are read, so a flag changed while it handles
		// "InPass" already counts below.
		variant_t nothing;
		pCorner->AcceptInput("InPass", this, this, nothing, 0);
	}
	if ((pCorner && pCorner->HasSpawnFlags(CPathCorner::kPathCornerFlagWaitForTrigger)) ||
		HasSpawnFlags(kTrainFlagWaitRetrigger))
	{
		AddSpawnFlags(kTrainFlagWaitRetrigger);
		StopMovingSound();
		PlayArrivalSound(CHAN_VOICE);
		SetMoveDoneTime(-1.0f);
		return;
	}
	if (m_flWait == 0.0f)
	{
		PassOn();
		return;
	}
	SetMoveDone(&CFuncTrain::Next);
	// A wait of 3 calls Next after three seconds; a negative wait becomes -1, which leaves no call
	// pending.
	SetMoveDoneTime(m_flWait > 0.0f ? m_flWait : -1.0f);
	StopMovingSound();
	PlayArrivalSound(CHAN_VOICE);
}

void CFuncTrain::PassOn()
{
	// Corners reached without moving chain no further within one call: the
	// next leg waits a tick, so a loop of them can never recurse for ever.
	if (m_bPassingOn)
	{
		SetMoveDone(&CFuncTrain::Next);
		SetMoveDoneTime(FrameTime());
		return;
	}
	// A teleport corner without a wait leads from Next through Wait straight back here; the flag
	// makes that inner call schedule Next instead of nesting deeper.
	m_bPassingOn = true;
	Next();
	m_bPassingOn = false;
}

void CFuncTrain::Start()
{
	if (!HasSpawnFlags(kTrainFlagWaitRetrigger))
		return;
	// Cleared before Next, since a teleport corner makes Next call Wait at once, and Wait would
	// park the train again on finding the flag.
	RemoveSpawnFlags(kTrainFlagWaitRetrigger);
	Next();
}

void CFuncTrain::Halt()
{
	AddSpawnFlags(kTrainFlagWaitRetrigger);
	// A train standing at its corner keeps heading for the corner after it,
	// and its wait there ends with the stop; one stopped on its way heads for
	// the corner it was approaching.
	if (m_movementType != TOGGLE_MOVE_NONE)
	{
		// On the way from A to B, m_target already names C; it goes back to B so that the next
		// start looks B up again.
		if (CBaseEntity *pCorner = m_hCurrentTarget.Get())
			m_target = pCorner->GetEntityName();
	}
	else
	{
		m_pfnMoveDone = nullptr;
		SetMoveDoneTime(-1.0f);
	}
	SetNextThink(NEVER_THINK_TIME);
	SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	PlayArrivalSound(CHAN_VOICE);
}

void CFuncTrain::Stop()
{
	if (HasSpawnFlags(kTrainFlagWaitRetrigger))
		return;
	Halt();
	// Halt reads m_movementType to tell a train on its way from one at its corner, so it may be
	// reset only afterwards.
	m_movementType = TOGGLE_MOVE_NONE;
	m_pfnMoveDone = nullptr;
	SetMoveDoneTime(-1.0f);
}

void CFuncTrain::InputToggle(inputparams_t &)
{
	if (HasSpawnFlags(kTrainFlagWaitRetrigger))
		Start();
	else
		Stop();
}

void CFuncTrain::Use(CBaseEntity *, CBaseEntity *, UseMode_t, float)
{
	if (HasSpawnFlags(kTrainFlagWaitRetrigger))
		Start();
	else
		Halt();
}

void CFuncTrain::Blocked(CBaseEntity *pOther)
{
	if (CurrentTime() < m_flNextBlockTime)
		return;
	// One timer serves everything in the way: a second blocker within the same half second takes
	// no damage.
	m_flNextBlockTime = CurrentTime() + TRAIN_BLOCK_INTERVAL;
	pOther->TakeDamage(CTakeDamageInfo(this, this, m_flBlockDamage, DMG_CRUSH));
}

void CFuncTrain::OnRestore()
{
	BaseClass::OnRestore();
	// A train whose corner came back with it carries on with its leg; only one
	// that lost it sets out again for the corner it last headed for.
	if (m_movementType == TOGGLE_MOVE_NONE || m_hCurrentTarget.Get())
		return;
	m_target = m_iszLastTarget;
	FindFirstTarget();
}
