// IPlayerAnimState: what a player asks of its animation state, and
// CBasePlayerAnimState, the bookkeeping every game's animation state shares:
// the feet yaw that lags behind the eyes, the body yaw and pitch pose
// parameters, the movement blend, the main sequence chosen from an activity
// and the upper-body aim layer. A game's subclass chooses the activity, the aim
// sequence and the ground speed. One source for both libraries: the client's
// build adds four upper-body aim layers that fade between sequences, the idle
// layer of the yaw blend, a sampled ground speed and a debug display.
#pragma once

#include "game_shared/sharedclassnames.h"
#include "ostrum1/mathlib/vector.h"

#ifdef CLIENT_DLL
#include "cl_dll/animation/animationlayer.h"
#include "cl_dll/clientframework/interpolation/interpolatedvar.h"

#include <vector>
#endif

class IPlayerAnimState
{
public:
	// Destroys the object and frees it.
	virtual void Release() = 0;
	// The per-frame update with the eye angles in degrees.
	virtual void Update(float eyeYaw, float eyePitch) = 0;
	virtual void ClearAnimationState() = 0;
	virtual const QAngle &GetRenderAngles() = 0;

protected:
	~IPlayerAnimState() = default;
};

// How the legs follow the movement.
enum LegAnimType_t
{
	// Pose parameters "move_x" and "move_y" blend the run directions.
	LEG_ANIM_XY_BLEND = 0,
	// Pose parameter "move_yaw" turns the run.
	LEG_ANIM_YAW_BLEND = 1,
	// The feet face the direction of motion.
	LEG_ANIM_FACE_MOTION = 2,
};

struct AnimStateConfig
{
	// How far, in degrees, the upper body may twist away from the feet.
	float m_flMaxBodyYaw = 0.0f;
	LegAnimType_t m_nLegAnimKind = LEG_ANIM_XY_BLEND;
	bool m_bAimLayers = false;
};

class CBasePlayerAnimState : public virtual IPlayerAnimState
{
public:
	CBasePlayerAnimState();
	virtual ~CBasePlayerAnimState();
	CBasePlayerAnimState(const CBasePlayerAnimState &) = delete;
	CBasePlayerAnimState &operator=(const CBasePlayerAnimState &) = delete;

	// Attaches the player and the configuration, then clears the state.
	void Init(CBaseAnimatingOverlay *pPlayer, const AnimStateConfig &config);

	void Release() override;
	void Update(float eyeYaw, float eyePitch) override;
	void ClearAnimationState() override;
	const QAngle &GetRenderAngles() override { return m_angRender; }

	// Five overlay layers, each in order 15; nothing without a player.
	virtual void ClearLayers();
	// While the player is alive.
	virtual bool ShouldUpdate();
	// The main sequence from the activity, then the aim layer.
	virtual void ComputeSequences();
	virtual int CalcMainActivity() = 0;
	// The aim layer's sequence (-1 for none); may change the cycle and weight.
	virtual int CalcAimLayerSequence(float &cycle, float &weight, bool bForceIdle) = 0;
	// Sets "body_yaw" and answers the value; 0 when the model has none.
	virtual float SetBodyYawPose(float value);
	// Whether the player can move; when not, the movement rate is 1, not moving.
	virtual bool CanPlayerMove() { return true; }
	virtual float GetCurrentMaxGroundSpeed() = 0;
	virtual void EventHook(int) {}
	// The player's horizontal speed over the maximum ground speed, within
	// 0.01..10; 1 and not moving at 0.5 units per second or less.
	virtual float CalcMovementRate(bool &bMoving);
#ifdef CLIENT_DLL
	// Walking, running, running crouched or slowing from a run.
	virtual bool IsMovingActivity(int activity);
	// The state as text from the console overlay line given on, with the log
	// "cl_showanimstate_log" asks for, and the eye direction drawn at the feet.
	virtual void DebugShowAnimState(int firstLine);
#endif

	// The index of the sequence of the formatted name on the player's model; 0,
	// with one warning per name (letter case aside), when there is none.
	int CalcSequenceIndex(const char *pszFormat, ...);
	float GetPlayerSpeed2D();
	// Restarts the player's main sequence: animation time now, cycle 0.
	void RestartMainSequence();

	CBaseAnimatingOverlay *GetPlayer() const { return m_pPlayer; }
	int GetMainActivity() const { return m_eMainActivity; }
	float GetFeetYaw() const { return m_flFeetYaw; }
	float GetFeetYawGoal() const { return m_flFeetYawGoal; }
	float GetLastFeetTurnTime() const { return m_flLastFeetTurnTime; }
	float GetMaxGroundSpeedCached() const { return m_flMaxGroundSpeed; }

	// Turns current toward goal at rate degrees per second over dt, slower within
	// the last 45 degrees, and at once as far as leaves a gap of maxGap.
	static void ConvergeYaw(float goal, float rate, float maxGap, float dt, float &current);

protected:
	// The player gets count overlay layers, each in the unused order 15.
	void ResetOverlayLayers(int count);
	// The clock and frame length of the library's frame.
	static float AnimStateTime();
	static float AnimStateFrameTime();
	// The player's velocity: its own on the server, estimated from its
	// positions on the client.
	Vector GetPlayerVelocity();

	AnimStateConfig m_Config;
	CBaseAnimatingOverlay *m_pPlayer = nullptr;
	float m_flMaxGroundSpeed = 0.0f;
	float m_flStateClearTime = 0.0f;
	float m_flEyeYaw = 0.0f;
	float m_flEyePitch = 0.0f;
	int m_eMainActivity = 1;
	float m_flGaitYaw = 0.0f;
	float m_flFeetYawGoal = 0.0f;
	float m_flFeetYaw = 0.0f;
	bool m_bFeetYawValid = false;
	float m_flLastFeetTurnTime = 0.0f;
	QAngle m_angRender{0.0f, 0.0f, 0.0f};

#ifdef CLIENT_DLL
	// The top speed of the movement, sampled at most every 0.1 s and blended
	// between samples.
	float m_flGroundSpeedSampleTime = 0.0f;
	CInterpolatedVar<float> m_iv_flMaxGroundSpeed{"m_iv_flMaxGroundSpeed"};
	// The idle and crouched idle sequences of the idle layer; -1 before lookup.
	int m_iIdleSequence = -1;
	int m_iCrouchIdleSequence = -1;
	// The sequences fading into the idle and the moving aim sequence.
	std::vector<C_AnimationLayer> m_IdleAimTransitioner;
	std::vector<C_AnimationLayer> m_MovingAimTransitioner;
	// The last values the pose steps wrote, for the debug display.
	float m_flLastBodyPitch = 0.0f;
	float m_flLastBodyYaw = 0.0f;
	float m_flLastMoveYaw = 0.0f;
	float m_vMovePose[2] = {0.0f, 0.0f};
#endif

private:
	void ComputeMainSequence();
	bool PlayerHasSequences();
#ifdef CLIENT_DLL
	void SampleGroundSpeed();
	void ComputeAimSequence();
	void UpdateAimLayers(float cycle, int firstLayer, bool bForceIdle, std::vector<C_AnimationLayer> &transitioner,
						 float weightScale);
	void DisableHiddenAimLayers(int firstLayer, int count);
	void UpdateIdleLayer();
#else
	void UpdateAimLayer();
#endif
	void ComputeBodyPitch();
	void ComputeBodyYaw();
	void ComputeMovePose();
	void ComputePlaybackRate();
	void EstimateGaitYaw();
};

#ifdef CLIENT_DLL
// Whether "cl_showanimstate" names the entity of that index (never one
// without an index).
bool ShowsAnimStateFor(int entityIndex);
#endif
