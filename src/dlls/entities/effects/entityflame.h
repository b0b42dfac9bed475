// CEntityFlame ("entityflame"): the fire on a burning entity. This first form
// keeps what setting an entity on fire asks of it: it stands on its target,
// follows it every tenth of a second, and at the end of its lifetime puts the
// target out and removes itself; it also goes when its target does. Its size
// is sent to the client for drawing.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CEntityFlame : public CBaseEntity
{
public:
	CLASS_ALIASES(CEntityFlame, CBaseEntity);
	DATADESC_DECLARE();

	// The seconds between two looks at the target.
	static constexpr float THINK_INTERVAL = 0.1f;
	// The smallest flame a target gets from its collision box.
	static constexpr float MIN_SIZE = 16.0f;
	// The lifetime of a flame nobody gave one, in seconds.
	static constexpr float DEFAULT_LIFETIME = 30.0f;

	// A spawned flame on the target, sized from the target's collision box (its
	// largest extent, at least MIN_SIZE), thinking THINK_INTERVAL later; null
	// without a target or when none can be made. bUseHitboxes is kept for the
	// client's drawing.
	static CEntityFlame *Create(CBaseEntity *pTarget, bool bUseHitboxes);

	// The flame ends that many seconds from now.
	void SetLifetime(float seconds);
	float GetEndTime() const { return m_flEndTime; }
	// Stores the size, flagging the change when it differs.
	void SetSize(float size) { SetNetworked(m_flSize, size); }
	float GetSize() const { return m_flSize; }
	CBaseEntity *GetTarget() const { return m_hTarget.Get(); }

	void FlameThink();

	EHANDLE m_hTarget;
	float m_flSize = 0.0f;
	float m_flEndTime = 0.0f;
	bool m_bUseHitboxes = false;
};
