/*
 * Gives what is inside a volume one shove on command. InputImpact reports the force, switches the
 * volume on and schedules the switch-off; StartTouch then pushes each entity once, as its touch
 * begins, not for as long as it stays. The direction is worked out at each use, so the volume may
 * be turned between impacts.
 */
#include "dlls/world/triggers/triggerimpact.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/finitekeys.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

ENTITY_FACTORY(trigger_impact, CTriggerImpact);

DATADESC_BEGIN(CTriggerImpact)
	DATADESC_KEY(m_flMagnitude, FIELD_FLOAT, "Magnitude"),
	DATADESC_KEY(m_flNoise, FIELD_FLOAT, "Noise"),
	DATADESC_KEY(m_flViewkick, FIELD_FLOAT, "Viewkick"),
	DATADESC_OUTPUT(m_pOutputForce, "ImpactForce"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Impact", InputImpact),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetMagnitude", InputSetMagnitude),
	DATADESC_THINK(Disable),
DATADESC_END(CTriggerImpact)

void CTriggerImpact::Spawn()
{
	// This check has to come before the clamps, since std::clamp lets a NaN through.
	RefuseNonFiniteKeys(this, {{&m_flMagnitude, "Magnitude"}, {&m_flNoise, "Noise"}, {&m_flViewkick, "Viewkick"}});
	m_flNoise = std::clamp(m_flNoise, 0.0f, 1.0f);
	m_flViewkick = std::clamp(m_flViewkick, 0.0f, 1.0f);
	m_bDisabled = true;
	BaseClass::Spawn();
}

Vector CTriggerImpact::PushDirection() const
{
	// Roll turns the volume about its forward axis and cannot change that axis, so it is left out.
	const QAngle &angles = GetLocalAngles();
	Vector direction;
	AnglesToForward(QAngle(angles.x, angles.y, 0.0f), direction);
	return direction;
}

void CTriggerImpact::InputImpact(inputparams_t &params)
{
	// The reported force is the one without scatter, which StartTouch draws for each object
	// separately.
	m_pOutputForce.Set(PushDirection() * m_flMagnitude, params.pActivator, params.pCaller);
	Enable();
	SetThink(static_cast<BASEPTR>(&CBaseTrigger::Disable));
	// Another impact during this time moves the switch-off back.
	SetNextThink(CurrentTime() + IMPACT_DURATION);
}

void CTriggerImpact::InputSetMagnitude(inputparams_t &params)
{
	const float magnitude = params.value.Float();
	// A value that is not finite is ignored and the earlier magnitude stays.
	if (std::isfinite(magnitude))
		m_flMagnitude = magnitude;
}

void CTriggerImpact::StartTouch(CBaseEntity *pOther)
{
	const Vector direction = PushDirection();
	if (IPhysicsObject *pObject = pOther->GetPhysicsObject())
	{
		// The scatter is added to each axis without normalizing again, so it changes the strength
		// too: facing along x with a noise of 0.5, the x share lies between 0.5 and 1.5.
		const Vector scatter(EngineRandomFloat(-m_flNoise, m_flNoise), EngineRandomFloat(-m_flNoise, m_flNoise),
							 EngineRandomFloat(-m_flNoise, m_flNoise));
		pObject->ApplyForceCenter((direction + scatter) * m_flMagnitude);
	}
	if (pOther->IsPlayer() && std::fabs(m_flMagnitude) > 0.0f)
	{
		auto *pPlayer = static_cast<CBasePlayer *>(pOther);
		// A view kick of 0.5 with a magnitude of 100 gives -5; facing along x, that becomes a
		// punch of -5 on the third axis.
		const float kick = -m_flViewkick * m_flMagnitude * 0.1f;
		if (!pPlayer->IsInAVehicle())
			pPlayer->ViewPunch(Vector(direction.y * kick, 0.0f, direction.x * kick));
	}
}

int CTriggerImpact::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (m_debugOverlays & OVERLAY_TEXT_BIT)
	{
		char text[64];
		std::snprintf(text, sizeof(text), "Magnitude: %3.2f", m_flMagnitude);
		DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	}
	return line;
}
