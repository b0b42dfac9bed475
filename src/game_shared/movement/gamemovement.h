// CGameMovement: the player movement both game libraries share. One object per
// library moves one player by one user command at a time: it reads the move
// record and the player's state, walks, steps, slides, jumps, ducks, swims,
// climbs ladders or flies, and writes the results back into the record.
#pragma once

#include "game_shared/collision/collisiongroups.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/movement/igamemovement.h"
#include "game_shared/movement/playermovedata.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum1/mathlib/tracerecords.h"

class CBaseEntity;
class IUsableLadder;
struct surfaceprops_t;

// Bits and values the movement reads from players, commands and traces.
namespace movement
{
constexpr int FLAG_ONGROUND = 0x1;
constexpr int FLAG_DUCKING = 0x2;
constexpr int FLAG_WATERJUMP = 0x4;
constexpr int FLAG_ONTRAIN = 0x8;
constexpr int FLAG_FROZEN = 0x20;

constexpr int PHYSFLAG_OBSERVER = 0x8;

// The blocked bits of a slide move.
constexpr int BLOCKED_FLOOR = 0x1;
constexpr int BLOCKED_WALL = 0x2;
constexpr int BLOCKED_ALLSOLID = 0x4;

// The periodic checks of CGameMovement::GetCheckPeriod.
enum CheckKind
{
	CHECK_GROUND = 0,
	CHECK_STUCK = 1,
	CHECK_LADDER = 2,
};

constexpr int STUCK_OFFSET_COUNT = 54;
constexpr int FIRST_COARSE_STUCK_OFFSET = 27;
constexpr int STUCK_CHECK_PLAYERS = 33;
constexpr int EMPTY_CONTENTS_CACHE = -9999;

// The 54 nudges the stuck check tries, in order.
const Vector &StuckOffset(int index);
} // namespace movement

class CGameMovement : public IGameMovement
{
public:
	CGameMovement();
	~CGameMovement() override;

	// IGameMovement.
	void MovePlayer(CBasePlayer *pPlayer, PlayerMoveData *pMove) override;
	const Vector &GetHullMins(bool bDucked) const override;
	const Vector &GetHullMaxs(bool bDucked) const override;
	const Vector &GetEyeOffset(bool bDucked) const override;

	// The move frame.
	virtual void PlayerMove();
	virtual float ComputeViewRoll(const QAngle &angles, const Vector &velocity, float rollAngle, float rollSpeed);
	virtual void DecayPunch();
	// Walking.
	virtual void MoveInAir();
	virtual bool MayAccelerate();
	virtual void ApplyAcceleration(const Vector &wishDir, float wishSpeed, float acceleration);
	virtual void MoveOnGround();
	virtual void RunWalkingFrame();
	// Kept for subclasses; nothing calls it.
	virtual void ReservedHook(int value);
	// How many commands lie between two checks of a kind (see IsCheckDue).
	virtual int GetCheckPeriod(int kind);
	virtual bool TryJump();
	virtual void RunLadderFrame();
	// Slides along up to five planes; returns the BLOCKED_ bits. A given first
	// destination with its trace saves the first trace when the move's end
	// matches it.
	virtual int SlideMove(const Vector *pFirstDest, const traceresult_t *pFirstTrace);
	virtual bool UpdateLadder();
	virtual bool IsClimbableSurface(const traceresult_t &trace);
	virtual float GetLadderReach();
	// Usable ladders, read beside the brush ladders: true when one decided
	// this move's velocity.
	bool UpdateUsableLadder();
	// The usable ladder the player climbs, or null; setting another tells the
	// old one the player got off and the new one the player got on.
	IUsableLadder *GetUsableLadder();
	void SetUsableLadder(IUsableLadder *pLadder);
	// The nearest enabled usable ladder the player walks into, and where on its
	// axis the player would hold on.
	IUsableLadder *FindUsableLadderToMount(Vector &mountPoint);
	bool ClimbUsableLadder(IUsableLadder *pLadder);
	// Past the top: onto the free dismount point nearest the top, else held there.
	void StepOffUsableLadder(IUsableLadder *pLadder, const Vector &top);
	void LeaveUsableLadder(const Vector &velocity);
	virtual void ClassifyPosition();
	virtual void PrepareMoveParameters();
	virtual void CountDownTimers();
	// Ducking.
	virtual void UpdateDuck();
	virtual void SlowDuckedMovement();
	virtual void CompleteUnduck();
	virtual void CompleteDuck();
	virtual bool HasRoomToStand();

	// Hull and traces.
	const Vector &GetCurrentHullMins() const;
	const Vector &GetCurrentHullMaxs() const;
	void TracePlayerBBox(const Vector &start, const Vector &end, unsigned int mask, int collisionGroup,
						 traceresult_t &trace);
	// The entity blocking the current hull at the position, or the invalid handle.
	CEntityHandleBase TestHullPosition(const Vector &position, int collisionGroup, traceresult_t &trace);
	int GetCachedPointContents(const Vector &point);

	// Frame helpers.
	bool IsCheckDue(int kind);
	float ComputeConstraintFactor();
	// True while the player stays stuck.
	bool ResolveStuck();
	void ChangeGroundEntity(CBaseEntity *pNewGround);
	// True when the player is more than ankle deep.
	bool UpdateWaterLevel();
	void ProbeGroundSurface();
	// The ground surface's speed and jump factors (1 without a surface record)
	// and the material character of a surface index (0 without a record).
	float GroundSpeedFactor() const;
	float GroundJumpFactor() const;
	char SurfaceMaterial(int surfaceIndex);

	// Gravity, friction, stepping and the velocity checks.
	void StartHalfGravity();
	void FinishHalfGravity();
	void ApplyFullGravity();
	void ApplyFriction();
	void ApplyAirAcceleration(const Vector &wishDir, float wishSpeed, float acceleration);
	void StepUpMove(const Vector &dest, const traceresult_t &trace);
	static int ClipToPlane(const Vector &in, const Vector &normal, Vector &out, float overbounce);
	void ClampVelocity();

	// Jumping, ducking, swimming and landing.
	// The ducked hull's floor offset from the standing hull's, and how much
	// taller the standing hull is.
	Vector DuckHullLowOffset() const;
	Vector DuckHullSizeDifference() const;
	// Traces the standing hull whatever the player's duck state.
	void TraceStandingHull(const Vector &start, const Vector &end, traceresult_t &trace);
	void SetDuckedEyeHeight(float fraction);
	void UpdateDuckJumpView();
	void BeginDuckJump();
	bool CanEndDuckJump(traceresult_t &trace);
	void EndDuckJump(const traceresult_t &trace);
	void RaiseOutOfCrouch(bool bUpward);
	void MoveInWater();
	void TestWaterJump();
	void RunWaterJump();
	void HandleLanding();

	// Noclip, observer and fly.
	void RunNoclipFrame(float speedFactor, float acceleration);
	void RunObserverFrame();
	void RunFlyFrame();
	void PushHull(const Vector &move, traceresult_t &trace);
	void ResolveFlyCollision(const traceresult_t &trace, const Vector &move);

	// The library side of the stuck-check times: 0 server, 1 client.
	static constexpr int LIBRARY_SIDE =
#ifdef CLIENT_DLL
		1;
#else
		0;
#endif

protected:
	PlayerMoveData *m_pMoveData = nullptr;
	CBasePlayer *m_pPlayer = nullptr;
	int m_nPrevWaterLevel = 0;
	int m_nOnLadderMark = 0;
	Vector m_vecViewForward{0.0f, 0.0f, 0.0f};
	Vector m_vecViewRight{0.0f, 0.0f, 0.0f};
	Vector m_vecViewUp{0.0f, 0.0f, 0.0f};
	int m_nGroundSurface = 0;
	const surfaceprops_t *m_pGroundSurfaceData = nullptr;
	float m_flSurfaceFriction = 1.0f;
	char m_chGroundMaterial = 0;
	char m_chReportedMaterial = 0;
	int m_nCachedContents = movement::EMPTY_CONTENTS_CACHE;
	Vector m_vecCachedContentsPoint{0.0f, 0.0f, 0.0f};
	bool m_bMoveScaled = false;
	float m_flLastStuckCheck[movement::STUCK_CHECK_PLAYERS][2] = {};
	// The usable ladder each player (by entity index) climbs.
	CEntityHandleBase m_hUsableLadder[movement::STUCK_CHECK_PLAYERS];
};
