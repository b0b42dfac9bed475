// CAI_MoveProbe: the NPC component that answers whether the NPC can move from
// one point to another by each navigation type (walked in steps, jumped on an
// arc, flown or climbed in one sweep) and, when not, where and by what it is
// stopped; it also finds floor points and tells where the NPC can stand.
#pragma once

#include "dlls/ai/ai_component.h"
#include "dlls/ai/navigation/ai_movetrace.h"
#include "dlls/ai/navigation/ai_tracelistdata.h"
#include "game_shared/datadesc/datadesc.h"
#include "interfaces/string_t.h"
#include "ostrum1/mathlib/vector.h"

class CAI_BaseNPC;
class CBaseEntity;
class ConVar;
struct traceresult_t;

// Flags of CAI_MoveProbe::ProbeMove.
constexpr int PROBEMOVE_KEEP_GOAL = 0x1;		   // ground: the goal as given, no final height check
constexpr int PROBEMOVE_DRAW = 0x2;				   // ground: draw the walk
constexpr int PROBEMOVE_IGNORE_TRANSIENTS = 0x4;   // pass through players and NPCs for the test
constexpr int PROBEMOVE_QUICK_LINE_CHECK = 0x8;	   // ground: a line from the eyes to the goal first

// Flags of CAI_MoveProbe::WalkGroundSteps.
constexpr int GROUNDWALK_NO_STAND_CHECKS = 0x1;
constexpr int GROUNDWALK_KEEP_START = 0x2;		 // the start position's stand check is not made
constexpr int GROUNDWALK_NO_HEIGHT_CHECK = 0x4; // the end's height is not compared with the goal's
constexpr int GROUNDWALK_DRAW = 0x8;

// Stand-check modes of one ground step.
constexpr int STEP_STAND_CHECK_NONE = 0;
constexpr int STEP_STAND_CHECK_LANDINGS = 1;
// The start itself failed the check: landing spots are checked but the answer ignored.
constexpr int STEP_STAND_CHECK_IGNORED = 2;

// One step of a ground walk.
struct GroundStepParams
{
	Vector m_vecPosition{0.0f, 0.0f, 0.0f};
	Vector m_vecDirection{0.0f, 0.0f, 0.0f}; // horizontal unit vector
	float m_flStepLength = 0.0f;
	float m_flStepHeight = 0.0f;
	float m_flStepDownFactor = 1.0f;
	float m_flMinProgress = 0.0f; // a third of the hull's width
	unsigned int m_nMask = 0;
	int m_nStandCheckMode = STEP_STAND_CHECK_NONE;
};

struct GroundStepResult
{
	Vector m_vecEndPos{0.0f, 0.0f, 0.0f};
	Vector m_vecHitNormal{0.0f, 0.0f, 0.0f};
	bool m_bStartBlocked = false; // the step could not even start
	CBaseEntity *m_pBlocker = nullptr;
};

// Console variables of the probe: the ground walk's drawing (with the NPC's
// debug-overlay bit 0x1000), each jump arc segment, and tracing each step
// against the entities gathered along it only.
extern ConVar ai_moveprobe_debug;
extern ConVar ai_moveprobe_jump_debug;
extern ConVar ai_moveprobe_usetracelist;

// How high ground walkers are lifted over the floor while their steps are traced
// (0.0625 until "ai_set_move_height_epsilon" changes it); shared by every probe.
float AI_MoveHeightEpsilon();

// The length of a move: horizontal for NAVTYPE_GROUND, 3-D for the others.
float MoveDistance(int navType, const Vector &from, const Vector &to);
// The unit direction of a move: horizontal (z 0) for NAVTYPE_GROUND; zero for no move.
void MoveDirection(int navType, const Vector &from, const Vector &to, Vector *pResult);

class CAI_MoveProbe : public CAI_Component
{
public:
	CLASS_ALIASES_ROOT(CAI_MoveProbe);
	DATADESC_DECLARE();

	explicit CAI_MoveProbe(CAI_BaseNPC *pOuter);

	// The move test by navigation type (NAVTYPE_*); any other type is
	// PROBE_ILLEGAL. pTarget is what the move is meant to reach: hitting it is
	// no block. standCheckPercent is the share of a ground move over which the
	// landing spots are checked for standing. flags: PROBEMOVE_*. The result
	// may be null. True when the outcome is not negative.
	bool ProbeMove(int navType, const Vector &start, const Vector &end, unsigned int mask, CBaseEntity *pTarget,
				   float standCheckPercent, int flags, MoveProbeResult *pResult);

	bool ProbeGroundMove(const Vector &start, const Vector &end, unsigned int mask, CBaseEntity *pTarget,
						 int walkFlags, float standCheckPercent, MoveProbeResult *pResult);
	bool ProbeJumpMove(const Vector &start, const Vector &end, unsigned int mask, CBaseEntity *pTarget,
					   MoveProbeResult *pResult);
	bool ProbeFlyMove(const Vector &start, const Vector &end, unsigned int mask, CBaseEntity *pTarget,
					  MoveProbeResult *pResult);
	// With the NPC mask; the end point stays at the start.
	bool ProbeClimbMove(const Vector &start, const Vector &end, CBaseEntity *pTarget, MoveProbeResult *pResult);

	// The stepping walk between two floor points. walkFlags: GROUNDWALK_*. Every
	// entity it passes through to get the NPC away from where it stands is
	// ignored only for the walk.
	bool WalkGroundSteps(const Vector &startFloor, const Vector &endFloor, unsigned int mask,
						 float standCheckPercent, int walkFlags, MoveProbeResult *pResult);
	// One step of a walk; false when blocked (the result still says how far it got).
	bool ProbeStep(const GroundStepParams &params, GroundStepResult *pResult) const;

	// The floor under the position: the NPC's box, flattened to its bottom, swept
	// from startOffset above the position to endOffset (negative: below). False
	// (pResult the position) when nothing is found, unless the position is the
	// NPC's own spot inside something it may stand in.
	bool FloorPoint(const Vector &position, unsigned int mask, float startOffset, float endOffset,
					Vector *pResult) const;
	// FloorPoint from a step height (times the step-down factor) plus extraUp
	// above, down to 720 below.
	bool FloorPointStepped(const Vector &position, unsigned int mask, Vector *pResult) const;
	bool FloorPointStepped(const Vector &position, unsigned int mask, float extraUp, Vector *pResult) const;

	// Whether the NPC can stand at the position: ground it may stand on under two
	// diagonal quarters of the central half of its footprint.
	bool CheckStandPosition(const Vector &position, unsigned int mask) const;
	// A stricter alternative: the central half and at most one bad quarter of the
	// whole footprint.
	bool CheckStandFootprint(const Vector &position, unsigned int mask) const;

	// The launch velocity of a jump from start to end under the gravity, at the
	// horizontal launch speed, whose apex is at least *pInOutApexHeight above the
	// start (written back with the height used); the apex point when asked.
	static Vector ComputeJumpVelocity(const Vector &start, const Vector &end, float gravity, float *pInOutApexHeight,
									  float launchSpeed, Vector *pOutApex = nullptr);
	// PROBE_BLOCKED_NPC, _WORLD (entity index 0) or _ENTITY for what stopped a move.
	static int BlockedOutcomeFor(CBaseEntity *pBlocker);

	// The probe's traces, each with a CTraceFilterNav for the NPC.
	void TraceLineNav(const Vector &start, const Vector &end, unsigned int mask, bool bUseCollisionGroup,
					  traceresult_t *pTrace) const;
	// Against the gathered trace list only while it holds anything.
	void TraceHullNav(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
					  unsigned int mask, traceresult_t *pTrace) const;
	void TraceHullOwnBox(const Vector &start, const Vector &end, unsigned int mask, traceresult_t *pTrace) const;
	// With "ai_moveprobe_usetracelist": the entities along the step's sweep.
	void GatherStepEntities(const GroundStepParams &params);

	// What the probe asks of its NPC.
	float StepHeight() const;
	// 10 while the navigator's goal entity is a player, 2.6 for another entity, else 1.
	float StepDownFactor() const;
	bool CanStandOn(CBaseEntity *pSurface) const;
	bool IsJumpLegal(const Vector &start, const Vector &apex, const Vector &end) const;

	bool IsIgnoringTransientEntities() const { return m_bIgnoreTransientEntities; }
	void SetIgnoreTransientEntities(bool bIgnore) { m_bIgnoreTransientEntities = bIgnore; }
	const CTraceListData &GetTraceList() const { return m_TraceList; }
	// How many move tests ProbeMove has made: lets callers and tests see how often
	// a move is probed.
	int GetProbeMoveCount() const { return m_nProbeMoveCount; }

private:
	string_t m_iszBrushClassName;
	// While set, the probe's traces pass through players and NPCs.
	bool m_bIgnoreTransientEntities = false;
	CTraceListData m_TraceList;
	int m_nProbeMoveCount = 0;
};
