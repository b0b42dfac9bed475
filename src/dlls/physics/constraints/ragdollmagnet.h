// CRagdollMagnet ("phys_ragdollmagnet"): steers where dying characters fly.
// When a combat character dies it asks for the best enabled magnet and adds
// that magnet's pull to its death force. A point magnet pulls towards its
// origin; a bar magnet (spawn flag 2) towards the nearest point of the segment
// from its origin to "axis".
#pragma once

#include "dlls/entities/base/pointentities.h"

class CRagdollMagnet : public CPointEntity
{
public:
	CLASS_ALIASES(CRagdollMagnet, CPointEntity);
	DATADESC_DECLARE();

	// Spawn flag: a bar magnet, pulling towards the nearest point of the
	// segment from its origin to its axis point.
	static constexpr int kRagdollMagnetFlagBar = 0x02;

	// The magnet naming the entity as its target (first in the entity list),
	// else the nearest untargeted one within its radius; none when none fits.
	static CRagdollMagnet *FindBestMagnet(CBaseEntity *pEntity);
	// The pull on the entity: towards the magnet, of length "force".
	Vector GetForceVector(CBaseEntity *pEntity);
	// The distance to the point: straight for a point magnet; for a bar the
	// larger distance across the bar's two side planes, or the largest float
	// beyond either end.
	float DistToPoint(const Vector &point);
	Vector GetAxisVector() { return m_axis - GetAbsOrigin(); }
	bool IsBarMagnet() const { return HasSpawnFlags(kRagdollMagnetFlagBar); }
	bool IsEnabled() const { return !m_bDisabled; }

	void InputEnable(inputparams_t &) { m_bDisabled = false; }
	void InputDisable(inputparams_t &) { m_bDisabled = true; }

	bool m_bDisabled = false;
	float m_radius = 0.0f;
	float m_force = 0.0f;
	Vector m_axis{0.0f, 0.0f, 0.0f};
};
