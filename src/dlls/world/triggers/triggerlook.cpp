/*
 * Fires once a player in the volume has kept looking at a target for long enough without a break.
 * Touch compares the view with the direction to the target and adds up the looking time, where -1
 * means not looking because 0 is already the first moment of a look. StartTouch can arm a timeout,
 * which EndTouch cancels, and both outcomes end in FireLook. The looking time and the timeout
 * belong to the trigger, not to each player.
 */
#include "dlls/world/triggers/triggerlook.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/player/baseplayer.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The looking time of a player who is not looking.
constexpr float TRIGGER_LOOK_NOT_LOOKING = -1.0f;
} // namespace

ENTITY_FACTORY(trigger_look, CTriggerLook);

DATADESC_BEGIN(CTriggerLook)
	DATADESC_MEMBER(m_hLookTarget, FIELD_EHANDLE),
	DATADESC_INPUT_MEMBER(m_flFieldOfView, FIELD_FLOAT, "FieldOfView"),
	DATADESC_INPUT_MEMBER(m_flLookTime, FIELD_FLOAT, "LookTime"),
	DATADESC_MEMBER(m_flLookTimeTotal, FIELD_FLOAT),
	DATADESC_MEMBER(m_flLookTimeLast, FIELD_TIME),
	DATADESC_KEY(m_flTimeoutDuration, FIELD_FLOAT, "timeout"),
	DATADESC_MEMBER(m_bTimeoutFired, FIELD_BOOLEAN),
	DATADESC_OUTPUT(m_OnTimeout, "OnTimeout"),
	DATADESC_FUNCTION(TimeoutThink),
DATADESC_END(CTriggerLook)

void CTriggerLook::Spawn()
{
	m_hLookTarget = nullptr;
	m_flLookTimeTotal = TRIGGER_LOOK_NOT_LOOKING;
	m_bTimeoutFired = false;
	BaseClass::Spawn();
	// Cleared after the base Spawn, so that no handler set there stays beside the Touch override.
	m_pfnTouch = nullptr;
}

void CTriggerLook::StartTouch(CBaseEntity *pOther)
{
	BaseClass::StartTouch(pOther);
	// A timeout of 0 means none. The player is stored because TimeoutThink gets no argument to
	// tell who it was.
	if (pOther->IsPlayer() && m_flTimeoutDuration != 0.0f)
	{
		m_bTimeoutFired = false;
		m_hActivator = pOther;
		SetThink(&CTriggerLook::TimeoutThink);
		SetNextThink(CurrentTime() + m_flTimeoutDuration);
	}
}

Vector CTriggerLook::ViewDirection(CBaseEntity *pPlayer)
{
	CBasePlayer *pBasePlayer = static_cast<CBasePlayer *>(pPlayer);
	Vector view;
	if (!HasSpawnFlags(kLookTriggerFlagUseMovement))
	{
		pBasePlayer->EyeVectors(&view);
		return view;
	}
	view = pPlayer->GetAbsVelocity();
	// A player with no velocity of its own may be riding, so the vehicle's counts. If nothing
	// moves the vector stays zero, and so does its dot product with the target direction.
	if (view == Vector(0, 0, 0))
	{
		if (CBaseEntity *pVehicle = pBasePlayer->m_hVehicle.Get())
			view = pVehicle->GetSmoothedVelocity();
	}
	VectorNormalize(view);
	return view;
}

void CTriggerLook::Touch(CBaseEntity *pOther)
{
	if (m_bTimeoutFired)
		return;
	// The target is looked up on touch, so it may appear after this trigger or be replaced once
	// removed.
	if (!m_hLookTarget.Get())
	{
		m_hLookTarget = GetNextTarget();
		if (!m_hLookTarget.Get())
			return;
	}
	if (!pOther->IsPlayer())
		return;
	const Vector view = ViewDirection(pOther);
	Vector toTarget = m_hLookTarget.Get()->GetAbsOrigin() - pOther->EyePosition();
	VectorNormalize(toTarget);
	// m_flFieldOfView is compared as a cosine, not an angle: 0.9 allows about 26 degrees off the
	// target, and a larger value allows less.
	if (DotProduct(toTarget, view) <= m_flFieldOfView)
	{
		m_flLookTimeTotal = TRIGGER_LOOK_NOT_LOOKING;
		return;
	}
	// The first touch of a look only starts the clock: looking at 10.0, 10.1 and 10.2 s gives 0,
	// 0.1 and 0.2.
	if (m_flLookTimeTotal == TRIGGER_LOOK_NOT_LOOKING)
		m_flLookTimeTotal = 0.0f;
	else
		m_flLookTimeTotal += CurrentTime() - m_flLookTimeLast;
	m_flLookTimeLast = CurrentTime();
	if (m_flLookTimeTotal >= m_flLookTime)
		FireLook(pOther, false);
}

void CTriggerLook::EndTouch(CBaseEntity *pOther)
{
	BaseClass::EndTouch(pOther);
	if (pOther->IsPlayer())
	{
		SetThink(nullptr);
		SetNextThink(NEVER_THINK_TIME);
		m_flLookTimeTotal = TRIGGER_LOOK_NOT_LOOKING;
	}
}

void CTriggerLook::TimeoutThink()
{
	FireLook(m_hActivator.Get(), true);
}

void CTriggerLook::FireLook(CBaseEntity *pPlayer, bool bTimeout)
{
	if (bTimeout)
	{
		m_OnTimeout.FireOutput(pPlayer, this);
		// This keeps Touch from firing until a player enters anew.
		m_bTimeoutFired = true;
	}
	else
	{
		m_OnTrigger.FireOutput(pPlayer, this);
		// Looking on starts a new count, so the output can fire again after another full look
		// time. Clearing the think below cancels the timeout.
		m_flLookTimeTotal = TRIGGER_LOOK_NOT_LOOKING;
		SetThink(nullptr);
	}
	if (HasSpawnFlags(kLookTriggerFlagRemoveWhenFired))
	{
		// Removal waits for a think because FireLook may be running inside a touch call on this
		// very entity.
		SetThink(&CBaseEntity::SUB_Remove);
		SetNextThink(CurrentTime());
	}
}

int CTriggerLook::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (m_debugOverlays & OVERLAY_TEXT_BIT)
	{
		char text[64];
		// Shows the time still needed; the limit at 0 keeps the -1 of a player not looking from
		// adding a second.
		std::snprintf(text, sizeof(text), "Time:   %3.2f", m_flLookTime - std::max(0.0f, m_flLookTimeTotal));
		DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	}
	return line;
}
