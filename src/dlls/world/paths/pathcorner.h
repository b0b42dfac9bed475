// CPathCorner ("path_corner", and "path_corner_crash" as CPathCornerCrash): a
// stop of a corner-following mover. Its "target" names the next corner, its
// "speed" the follower's speed for the next leg and "wait" how long the
// follower waits here; spawn flags 1 (stop and wait to be triggered again) and
// 2 (jump here) are read by the followers.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CPathCorner : public CPointEntity
{
public:
	CLASS_ALIASES(CPathCorner, CPointEntity);
	DATADESC_DECLARE();

	// Spawn flags, read by the followers.
	// The follower stops here and waits to be triggered again.
	static constexpr int kPathCornerFlagWaitForTrigger = 0x1;
	// The follower jumps to this corner instead of moving to it.
	static constexpr int kPathCornerFlagTeleport = 0x2;

	// A corner keeps the solid type of a fresh entity.
	void Spawn() override {}
	void DrawDebugGeometryOverlays() override;
	int DrawDebugTextOverlays() override;
	// Seconds a follower waits here.
	float GetDelay() const override { return m_flWait; }

	void InputSetNextPathCorner(inputparams_t &params);
	void InputInPass(inputparams_t &params);

	float m_flWait = 0.0f;
	COutputNoValue m_OnPass;
};

class CPathCornerCrash : public CPathCorner
{
public:
	CLASS_ALIASES(CPathCornerCrash, CPathCorner);
};
