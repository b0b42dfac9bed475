// CFuncTrackTrain ("func_tracktrain"): a brush train that drives itself along a
// chain of path_track nodes. Each tick it looks a tenth of a second of travel
// ahead along the track, heads its velocity there, turns toward the track
// (fixed, along the track, or blending the nodes' facings, banking into
// curves), plays its motion sounds, passes "InPass" to each node it reaches
// and stops at dead ends. Inputs, a player's use and other entities change its
// speed; every change goes through ChangeSpeed. The pusher integrator moves it
// and carries its riders.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"
#include "dlls/player/traincontrols.h"

class CPathTrack;

class CFuncTrackTrain : public CBaseEntity, public ITrainControls
{
public:
	CLASS_ALIASES(CFuncTrackTrain, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Spawn flags.
	// Never pitches.
	static constexpr int kTrackTrainFlagNoPitch = 0x1;
	// No user control; the nodes' speeds apply on arrival.
	static constexpr int kTrackTrainFlagNoControl = 0x2;
	// Player control cannot reverse it.
	static constexpr int kTrackTrainFlagForwardOnly = 0x4;
	// Not solid.
	static constexpr int kTrackTrainFlagPassable = 0x8;
	// Never turns.
	static constexpr int kTrackTrainFlagFixedOrientation = 0x10;
	// Collides as its brush; without it, through its physics shape.
	static constexpr int kTrackTrainFlagBrushSolid = 0x80;
	// The sound's loop pitch and ping interval follow speed over maximum speed.
	static constexpr int kTrackTrainFlagUseMaxSpeedForPitch = 0x100;
	// The player never blocks it; a blocking physics object is solved against.
	static constexpr int kTrackTrainFlagUnblockableByPlayer = 0x200;

	enum VelocityType_t
	{
		VELOCITY_INSTANTANEOUS = 0,
		VELOCITY_LINEAR_BLEND = 1,
		VELOCITY_EASE_IN_OUT = 2,
	};
	enum OrientationType_t
	{
		ORIENTATION_FIXED = 0,
		ORIENTATION_AT_PATH_TRACKS = 1,
		ORIENTATION_LINEAR_BLEND = 2,
		ORIENTATION_EASE_IN_OUT = 3,
	};

	void Spawn() override;
	void Precache() override;
	// "volume" is read here, as 0 to 10 tenths; the rest goes to the base.
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	int ObjectCaps() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	bool OnControls(CBaseEntity *pTest) override;
	float MaxSpeed() const override { return m_maxSpeed; }
	void Blocked(CBaseEntity *pOther) override;
	void OnRestore() override;
	void UpdateOnRemove() override;
	void DrawDebugGeometryOverlays() override;
	int DrawDebugTextOverlays() override;

	// Think and move-done functions.
	void Find();
	void Next();
	void NearestPath();
	void DeadEnd();

	// The signed speed becomes |speed| in the train's direction: 0 halts it,
	// any other change runs a step of the drive at once.
	void ChangeSpeed(float speed);
	// Turns the train, keeping m_ppath the node behind it.
	void SetDirection(bool bForward);
	bool IsGoingForward() const { return m_dir == 1.0f; }
	// Stops where it is, remembering the speed for "Resume".
	void Halt();
	// The control area from the controls entity's box, in the train's frame.
	void SetControlArea(CBaseEntity *pControls);
	// "InPass" to the node; a node that takes control away, and its speed for
	// a train without control.
	void ReachNode(CPathTrack *pNode);
	// "InPass" from the train to each node from start up to (not including)
	// end, walking forward or (from end) backward.
	void SendPassInputs(CPathTrack *pStart, CPathTrack *pEnd, bool bForward);
	void JumpToNode(CPathTrack *pNode);

	// Velocity and turning toward the look-ahead point (tracktrainsteering.cpp).
	void SteerVelocity(CPathTrack *pNext, CPathTrack *pNextNext, const Vector &pos, float interval);
	void SteerOrientation(CPathTrack *pNext, CPathTrack *pNextNext, const Vector &pos, float interval);
	void FaceAlongTrack(CPathTrack *pNext, float interval);
	void BlendNodeFacing(CPathTrack *pNext, CPathTrack *pNextNext, float interval);
	void TurnToward(const QAngle &current, const QAngle &target, float interval);

	// Start, loop, ping and stop sounds (tracktrainsounds.cpp).
	void UpdateMotionSounds();
	void EndMotionSounds();

	void InputStop(inputparams_t &params);
	void InputResume(inputparams_t &params);
	void InputStartForward(inputparams_t &params);
	void InputStartBackward(inputparams_t &params);
	void InputToggle(inputparams_t &params);
	void InputReverse(inputparams_t &params);
	void InputSetSpeed(inputparams_t &params);
	void InputSetSpeedDir(inputparams_t &params);
	void InputSetSpeedReal(inputparams_t &params);

	CHandle<CPathTrack> m_ppath;
	float m_length = 0.0f;
	int m_eVelocityType = VELOCITY_INSTANTANEOUS;
	float m_height = 0.0f;
	float m_maxSpeed = 0.0f;
	float m_dir = 0.0f;
	Vector m_controlMins{0.0f, 0.0f, 0.0f};
	Vector m_controlMaxs{0.0f, 0.0f, 0.0f};
	bool m_bSoundPlaying = false;
	float m_flVolume = 0.0f;
	float m_flBank = 0.0f;
	float m_oldSpeed = 0.0f;
	float m_flBlockDamage = 0.0f;
	int m_eOrientationType = ORIENTATION_AT_PATH_TRACKS;
	string_t m_iszSoundMove;
	string_t m_iszSoundMovePing;
	string_t m_iszSoundStart;
	string_t m_iszSoundStop;
	float m_flMoveSoundMinTime = 0.0f;
	float m_flMoveSoundMaxTime = 0.0f;
	float m_flNextMoveSoundTime = 0.0f;
	int m_nMoveSoundMinPitch = 0;
	int m_nMoveSoundMaxPitch = 0;

private:
	// Numbers from the level that are not finite become 0, with a warning.
	void RefuseNonFiniteKeys();
	// The speed as a fraction of full speed (or of 1000), in [0, 1], for the sounds.
	float SoundSpeedRatio() const;

	// How many steps run at once by a speed change are under way, one inside
	// another: nodes close together whose speeds differ would nest them for ever.
	int m_nSpeedSteps = 0;
};
