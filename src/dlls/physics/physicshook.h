// CPhysicsHook: the physics game system. It binds the physics library when the
// server library starts, builds the level's physics environment before the
// level's entities exist, steps it once per server tick after the entities
// have thought (twice when the server simulates on alternate ticks) and tears
// it down when the level ends. It keeps the pending mass-centre overrides that
// physical entities take while building their bodies. At level end it empties the
// "Physics" save block's record of which model each object was made from.
#pragma once

#include "dlls/physics/environment/masscenteroverride.h"
#include "game_shared/gamesystem.h"

#include <vector>

class CPhysicsHook final : public CBaseGameSystem
{
public:
	~CPhysicsHook() override;

	// Binds "QPhysics030", "QPhysicsCollision007" and "QPhysicsSurfaceProps001"
	// from the physics factory, in that order, and loads the surface manifest;
	// false when any of them fails.
	bool Init() override;
	void LevelInitPreEntity() override;
	// Lets the step run, once the level's spawned bodies were looked at for
	// piles of bodies inside one another (one warning for the largest).
	void LevelInitPostEntity() override;
	// Tells the environment that every body is about to go, so that the
	// entities' removal drops the bodies' pairs at once.
	void LevelShutdownPreEntity() override;
	void LevelShutdownPostEntity() override;
	void FrameUpdatePostEntityThink() override;
	// Plays the impact sounds gathered during the tick's steps.
	void PreClientUpdate() override;

	// True while a level's entities are being created: no step runs then.
	bool IsPaused() const { return m_bPaused; }
	void SetPaused(bool bPaused) { m_bPaused = bPaused; }
	// False only during the first of two steps run in one server frame.
	bool IsLastStepOfFrame() const { return m_bLastStepOfFrame; }
	void SetLastStepOfFrame(bool bLast) { m_bLastStepOfFrame = bLast; }
	std::vector<masscenteroverride_t> &MassCenterOverrides() { return m_MassCenterOverrides; }

private:
	bool m_bPaused = false;
	bool m_bLastStepOfFrame = true;
	std::vector<masscenteroverride_t> m_MassCenterOverrides;
};

CPhysicsHook &PhysicsGameSystem();
