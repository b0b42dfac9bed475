// CPropDoorRotating ("prop_door_rotating"): a prop door that swings about its
// vertical axis, away from whoever opens it. While it swings, an invisible
// blocker entity guards the box it sweeps so that NPCs do not walk into it.
#pragma once

#include "dlls/physics/props/propdoor.h"

class CPropDoorRotating : public CBasePropDoor
{
public:
	CLASS_ALIASES(CPropDoorRotating, CBasePropDoor);
	DATADESC_DECLARE();

	// Where the door stands at spawn.
	enum SpawnPosition_t
	{
		DOOR_SPAWN_CLOSED = 0,
		DOOR_SPAWN_OPEN_FORWARD,
		DOOR_SPAWN_OPEN_BACK,
		DOOR_SPAWN_AJAR,
	};
	// Which swing TestSwingSpace checks.
	enum SwingDirection_t
	{
		DOOR_ROTATING_OPEN_FORWARD = 0,
		DOOR_ROTATING_OPEN_BACKWARD,
		DOOR_ROTATING_OPEN_BOTH,
	};

	~CPropDoorRotating() override;

	void Spawn() override;
	void OnRestore() override;
	// The blocker goes with the door.
	void UpdateOnRemove() override;
	void MoveDone() override;
	int DrawDebugTextOverlays() override;
	bool OverridesPropData() override { return true; }

	bool IsSwingSpaceClear(bool forClosing) override;
	void GetNPCOpenPosition(CAI_BaseNPC *pNPC, opendata_t &data) override;
	float GetOpenDuration() override;
	void OnReachedOpen() override;
	void OnReachedClosed() override;
	void StartOpenMotion(CBaseEntity *pOpenAwayFrom) override;
	void StartCloseMotion() override;
	void StopMotion() override;
	void ResumeMotion() override;
	void ApplySpawnPosition() override;

	// Whether the box the swing sweeps is free of anything the door cannot push.
	bool TestSwingSpace(int direction);

	QAngle GetClosedAngles() const { return m_angRotationClosed; }
	QAngle GetOpenForwardAngles() const { return m_angRotationOpenForward; }
	QAngle GetOpenBackAngles() const { return m_angRotationOpenBack; }
	QAngle GetGoalAngles() const { return m_angGoal; }
	// The entity that keeps others out of the swing; null when there is none or
	// its removal waits for the frame's end.
	CBaseEntity *GetDoorBlocker() const;

	Vector m_vecAxis;
	float m_flDistance = 0.0f;
	int m_eSpawnPosition = DOOR_SPAWN_CLOSED;
	QAngle m_angRotationAjar;
	QAngle m_angRotationClosed;
	QAngle m_angRotationOpenForward;
	QAngle m_angRotationOpenBack;
	QAngle m_angGoal;
	Vector m_vecForwardSweepMins;
	Vector m_vecForwardSweepMaxs;
	Vector m_vecBackSweepMins;
	Vector m_vecBackSweepMaxs;
	// The blocker, kept until freed: a door has at most one.
	EHANDLE m_hDoorBlocker;

private:
	// Turns towards the goal at the door's speed; the move-done function runs there.
	void AngularMove(const QAngle &goal);
	// The box swept from the closed angles to the open ones, relative to the origin.
	void CalculateSweep(const QAngle &openAngles, Vector &mins, Vector &maxs);
	void SweepOf(int direction, Vector &mins, Vector &maxs) const;
	int CurrentSwingDirection() const;
	void RemoveDoorBlocker();
	// Guards the swing's box (relative to the door) with the blocker: the one
	// there is moved to it, a new one is made when there is none.
	void PlaceDoorBlocker(const Vector &mins, const Vector &maxs, CBaseEntity *pOwner);
	void SetDoorBlockerSolid(bool solid);
};
