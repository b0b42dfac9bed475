// The NPC's think distribution and think body: thinks spread over the ticks and kept to a budget of time per frame,
// the AI step when a decision is due, the animation and movement steps, sleep
// and waking, and the efficiencies that set how often the NPC decides.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_basenpcconvars.h"

#include "dlls/ai/ai_disable.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/ai_thinkdistribution.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/checkclient.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/playermessages.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum0/platform.h"
#include "ostrum0/vcr.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <vector>

// The default 0, like other values outside the range, leaves the computed efficiency in force; see
// PostRunAI.
ConVar ai_efficiency_override("ai_efficiency_override", "0", 0, "Forces every awake NPC to the efficiency 1-4.");

namespace
{
constexpr float NPC_THINK_INTERVAL = 0.1f;
// The think of an NPC whose decisions and movement are both efficient.
constexpr float NPC_SLOW_THINK_INTERVAL = 0.2f;
// The rebalance looks this many ticks ahead, at most this often, and gives
// each tick this share (the single-precision 1/7) of the NPCs due.
constexpr int THINK_REBALANCE_TICKS = 7;
constexpr float THINK_REBALANCE_INTERVAL = 3.0f;
constexpr float THINK_REBALANCE_SHARE = 0.14285715f;
// NPCs nearer than this to the player's eyes rank first among those in front.
constexpr float THINK_NEAR_DISTANCE = 600.0f;
// Seconds of NPC thinks per frame (times a time scale above 1), and how long
// an NPC postponed again in the same frame waits at most.
constexpr double THINK_FRAME_BUDGET = 0.01;
constexpr float THINK_MAX_POSTPONEMENT = 0.1f;
constexpr float AI_DISABLED_MESSAGE_INTERVAL = 5.0f;
} // namespace

// Null without a schedule, so callers must test it. The pointer leads into the schedule itself and
// must not be kept beyond it.
const CAI_InterruptSet *CAI_BaseNPC::GetScheduleInterrupts() const
{
	return m_pSchedule ? &m_pSchedule->GetInterruptMask() : nullptr;
}

bool CAI_BaseNPC::IsMoving()
{
	return m_pNavigator->IsGoalActive();
}

namespace
{
// The think distribution's view of one NPC due soon.
struct ThinkCandidate_t
{
	CAI_BaseNPC *m_pNPC;
	// Copied when the candidate is collected. It keeps the old tick after the NPC itself has been
	// moved, which is what the distribution loop compares against.
	int m_nNextThinkTick;
	bool m_bInView;
	// Cosine of the angle between the player's view and the direction to the NPC: 1 is straight
	// ahead, below 0 is behind.
	float m_flDot;
	float m_flDistance;
};

// Which of two candidates thinks first: the earlier tick; then those in view;
// of two in view, those in front; of two in front, the near ones, then the
// one most straight ahead.
bool ThinksBefore(const ThinkCandidate_t &a, const ThinkCandidate_t &b)
{
	if (a.m_nNextThinkTick != b.m_nNextThinkTick)
		return a.m_nNextThinkTick < b.m_nNextThinkTick;
	if (a.m_bInView != b.m_bInView)
		return a.m_bInView;
	// Candidates that rank equal must compare false both ways, since std::sort needs a strict
	// ordering. The same holds for two candidates behind the player, below.
	if (!a.m_bInView)
		return false;
	const bool aFront = a.m_flDot >= 0.0f;
	const bool bFront = b.m_flDot >= 0.0f;
	if (aFront != bFront)
		return aFront;
	if (!aFront)
		return false;
	// Nearness beats direction: an NPC 500 units away at a dot of 0.2 goes before one 700 units
	// away at 0.9. Within the same group the larger dot wins.
	const bool aNear = a.m_flDistance < THINK_NEAR_DISTANCE;
	const bool bNear = b.m_flDistance < THINK_NEAR_DISTANCE;
	if (aNear != bNear)
		return aNear;
	return a.m_flDot > b.m_flDot;
}

double EngineClock()
{
	return g_pEngineServer ? static_cast<double>(g_pEngineServer->Time()) : Plat_FloatTime();
}

// The state the thinks of all NPCs share: the rebalance, the per-tick count of
// "ai_debug_think_ticks", the frame budget and the "A.I. Disabled" message.
class CNPCThinkDistribution final : public CAutoGameSystem
{
public:
	void LevelInitPreEntity() override { Reset(); }
	// The -FLT_MAX times make the first rebalance and the first message due at once, and frame -1
	// matches no real frame, so the first limited think opens a new budget. The clock and the
	// cached host_timescale pointer survive a reset.
	void Reset()
	{
		m_flLastRebalanceTime = -FLT_MAX;
		m_flLastDisabledMessageTime = -FLT_MAX;
		m_nDebugTick = -1;
		m_nDebugCount = 0;
		m_nFrame = -1;
		m_flFrameSpent = 0.0;
		m_flFrameLimit = FLT_MAX;
	}

	float m_flLastRebalanceTime = -FLT_MAX;
	float m_flLastDisabledMessageTime = -FLT_MAX;
	// Working storage of RebalanceThinks. It is emptied after use but kept here, so its memory is
	// reused the next time.
	std::vector<ThinkCandidate_t> m_Candidates;
	int m_nDebugTick = -1;
	int m_nDebugCount = 0;
	int m_nFrame = -1;
	double m_flFrameSpent = 0.0;
	double m_flFrameLimit = FLT_MAX;
	const ConVar *m_pHostTimescale = nullptr;
	AI_ThinkClock_t m_pfnClock = nullptr;
};

CNPCThinkDistribution g_ThinkDistribution;

// Time source of the frame budget and the think tolerance: the clock given to AI_SetThinkClock or,
// without one, the engine's.
double ThinkClock()
{
	return g_ThinkDistribution.m_pfnClock ? g_ThinkDistribution.m_pfnClock() : EngineClock();
}

int CurrentFrame()
{
	return g_pFrameState ? g_pFrameState->m_nFrameCount : 0;
}

bool IsPlayingBackRecording()
{
	return g_pVCR && g_pVCR->GetMode() == VCR_Playback;
}

float HostTimescale()
{
	// The variable is looked up until it is found and then kept. Without it the scale counts as 1.
	if (!g_ThinkDistribution.m_pHostTimescale && g_pCVar)
		g_ThinkDistribution.m_pHostTimescale = g_pCVar->FindVar("host_timescale");
	return g_ThinkDistribution.m_pHostTimescale ? g_ThinkDistribution.m_pHostTimescale->GetFloat() : 1.0f;
}

// The player the AI measures its efficiency against: the local player of a
// one-client game.
CBasePlayer *EfficiencyPlayer()
{
	// Null with more than one client, since no single view can then decide what matters.
	return MaxClients() == 1 ? UTIL_GetLocalPlayer() : nullptr;
}

// Limits are off while a recording plays back: they depend on measured time, and could postpone
// other thinks than the recorded run did.
bool FrameLimitActive()
{
	return ai_use_think_optimizations.GetBool() && ai_use_frame_think_limits.GetBool() && !IsPlayingBackRecording();
}

// Whether the node graph lets the AI run: ready, or no graph at all.
bool NodeGraphLoaded()
{
	return !g_pBigNet || g_bGraphReady;
}

bool ThinkDebug()
{
	return ai_debug_think_ticks.GetBool();
}

// Collects the NPCs due within the next 7 ticks, ranks them with ThinksBefore and deals them out
// over the ticks. Thinks are moved later, not earlier. With 14 NPCs all due at tick 100, the share
// rounds up to 3: two stay at 100, and ticks 101 to 104 take three each.
void RebalanceThinks()
{
	const int tick = CurrentTick();
	CBasePlayer *pPlayer = EfficiencyPlayer();
	Vector eye(0.0f, 0.0f, 0.0f);
	Vector forward(1.0f, 0.0f, 0.0f);
	if (pPlayer)
	{
		eye = pPlayer->EyePosition();
		pPlayer->EyeVectors(&forward);
	}
	std::vector<ThinkCandidate_t> &candidates = g_ThinkDistribution.m_Candidates;
	// An NPC whose think function is anything else runs its own timing and must not be moved.
	const BASEPTR pfnCallNPCThink = static_cast<BASEPTR>(&CAI_BaseNPC::CallNPCThink);
	for (CAI_BaseNPC *pNPC : g_NpcList)
	{
		const int nextTick = pNPC->GetNextThinkTick();
		const bool bDue = nextTick >= tick && nextTick < tick + THINK_REBALANCE_TICKS;
		// A think postponed by the frame limit has had its standard-time flag cleared by
		// CallNPCThink. The frame-blocked test lets such NPCs in all the same, as they are the
		// ones most in need of spreading.
		if (pNPC->m_pfnThink != pfnCallNPCThink || (!pNPC->UsedStandardThinkTime() && pNPC->GetFrameBlocked() == -1) ||
			pNPC->GetState() == NPC_STATE_DEAD || pNPC->GetSleepState() != SLEEP_AWAKE || !bDue)
		{
			if (ThinkDebug())
				Msg("   Ignoring %d\n", nextTick);
			continue;
		}
		ThinkCandidate_t candidate{pNPC, nextTick, false, 0.0f, 0.0f};
		// Efficient NPCs keep the defaults, not in view and at dot 0, so they rank behind the
		// visible ones due in the same tick.
		if (!pNPC->HasSpawnFlags(kNpcFlagEfficient))
		{
			if (pPlayer)
			{
				const Vector offset = pNPC->EyePosition() - eye;
				candidate.m_bInView = UTIL_FindClientInPVS(pNPC->edict()) != nullptr;
				candidate.m_flDistance = offset.Length();
				// An NPC exactly at the player's eyes counts as straight ahead, which avoids
				// dividing by zero.
				candidate.m_flDot =
					candidate.m_flDistance > 0.0f ? DotProduct(offset / candidate.m_flDistance, forward) : 1.0f;
			}
			else
			{
				// Without a single player to measure from, these NPCs are all equal in view and
				// the due tick decides.
				candidate.m_bInView = true;
				candidate.m_flDot = 1.0f;
			}
		}
		candidates.push_back(candidate);
	}
	std::sort(candidates.begin(), candidates.end(), ThinksBefore);

	const int count = static_cast<int>(candidates.size());
	// In double: the share's single-precision value times 7 lies just above 1.
	const int perTick = static_cast<int>(std::ceil(count * static_cast<double>(THINK_REBALANCE_SHARE)));
	if (ThinkDebug())
	{
		Msg("Rebalance %d!\n", count);
		Msg("   Distributing %d\n", tick);
	}
	int fillTick = tick;
	// The current tick gets one place fewer, as the NPC whose think started this rebalance is
	// using it too. With 1 to 6 candidates the share is 1, so this tick has no place left and an
	// NPC due now moves to the next.
	int free = perTick - 1;
	for (const ThinkCandidate_t &candidate : candidates)
	{
		// Moves to another tick when this one is full or the candidate is due later. A later
		// candidate takes the fill straight to its own tick, leaving empty ticks between alone.
		if (free == 0 || candidate.m_nNextThinkTick > fillTick)
		{
			fillTick = candidate.m_nNextThinkTick > fillTick ? candidate.m_nNextThinkTick : fillTick + 1;
			free = perTick;
			if (ThinkDebug())
				Msg("   Distributing %d\n", fillTick);
		}
		--free;
		if (candidate.m_nNextThinkTick != fillTick)
		{
			if (ThinkDebug())
				Msg("      Bumping %d to %d\n", candidate.m_nNextThinkTick, fillTick);
			candidate.m_pNPC->SetNextThink(TicksToTime(fillTick));
		}
		else if (ThinkDebug())
		{
			Msg("      Leaving %d\n", candidate.m_nNextThinkTick);
		}
	}
	candidates.clear();
	if (ThinkDebug())
	{
		Msg("New distribution is:\n");
		for (const CAI_BaseNPC *pNPC : g_NpcList)
			Msg("   %d\n", pNPC->GetNextThinkTick());
	}
}

// The rank of an NPC state in the efficiency table; -1 for a state the table has no row for.
int EfficiencyStateRow(NPC_STATE state)
{
	switch (state)
	{
	case NPC_STATE_IDLE:
		return 0;
	case NPC_STATE_ALERT:
	case NPC_STATE_SCRIPT:
		return 1;
	case NPC_STATE_COMBAT:
		return 2;
	default:
		return -1;
	}
}

// Efficiency by state row, visibility (in PVS and in view, in PVS only, out
// of PVS) and distance band.
constexpr int EFFICIENCY_TABLE[3][3][3] = {
	{{0, 1, 1}, {1, 1, 2}, {2, 3, 3}},
	{{0, 1, 1}, {0, 1, 1}, {1, 2, 3}},
	{{0, 0, 1}, {0, 1, 1}, {0, 1, 2}},
};
} // namespace

// Returns the clock in use before, so a caller can put it back; null brings back the engine clock.
AI_ThinkClock_t AI_SetThinkClock(AI_ThinkClock_t pfnClock)
{
	const AI_ThinkClock_t previous = g_ThinkDistribution.m_pfnClock;
	g_ThinkDistribution.m_pfnClock = pfnClock;
	return previous;
}

void AI_ResetThinkDistribution()
{
	g_ThinkDistribution.Reset();
}

// Wraps NPCThinkBody: first a rebalance if one is due, then the frame budget, which may put this
// think off, then the body with its time charged to the frame.
void CAI_BaseNPC::CallNPCThink()
{
	if (ThinkDebug())
	{
		if (CurrentTick() != g_ThinkDistribution.m_nDebugTick)
		{
			if (g_ThinkDistribution.m_nDebugTick != -1)
				Msg("NPC per tick is %d (tick %d, frame %d)\n", g_ThinkDistribution.m_nDebugCount,
					g_ThinkDistribution.m_nDebugTick, CurrentFrame());
			g_ThinkDistribution.m_nDebugTick = CurrentTick();
			g_ThinkDistribution.m_nDebugCount = 0;
		}
		++g_ThinkDistribution.m_nDebugCount;
	}

	const float now = CurrentTime();
	if (ai_use_think_optimizations.GetBool() && ai_rebalance_thinks.GetBool() &&
		now - g_ThinkDistribution.m_flLastRebalanceTime > THINK_REBALANCE_INTERVAL)
	{
		// The time is shared by all NPCs, so whichever thinks first after the interval does the
		// rebalance for everyone.
		g_ThinkDistribution.m_flLastRebalanceTime = now;
		RebalanceThinks();
	}

	// Cleared before any early return, so a postponed NPC does not count as being on standard
	// time. NPCThinkBody sets it again.
	m_bUsingStandardThinkTime = false;

	const bool bFrameLimit = FrameLimitActive();
	double start = 0.0;
	if (bFrameLimit)
	{
		const int frame = CurrentFrame();
		// An NPC already put off in this frame stays put off if its last real think is under 0.1
		// seconds old; after that it thinks whatever the budget says.
		if (m_iFrameBlocked == frame && now - m_flLastRealThinkTime < THINK_MAX_POSTPONEMENT)
		{
			SetNextThink(now);
			return;
		}
		// The first think of a new frame opens the budget: 0.01 seconds at a time scale of 1 or
		// less, 0.02 at a scale of 2. Later ones are put off once it is spent, except an NPC still
		// marked as blocked, so one put off in the last frame gets its turn in this one.
		if (frame != g_ThinkDistribution.m_nFrame)
		{
			g_ThinkDistribution.m_nFrame = frame;
			g_ThinkDistribution.m_flFrameSpent = 0.0;
			g_ThinkDistribution.m_flFrameLimit = std::max(HostTimescale(), 1.0f) * THINK_FRAME_BUDGET;
		}
		else if (g_ThinkDistribution.m_flFrameSpent > g_ThinkDistribution.m_flFrameLimit && m_iFrameBlocked == -1)
		{
			m_iFrameBlocked = frame;
			SetNextThink(now);
			return;
		}
		start = ThinkClock();
		// Clearing the mark makes the NPC open to postponement again from its next think.
		m_iFrameBlocked = -1;
		// The body's interval covers the time since the last real think.
		m_nLastThinkTick = TimeToTickCount(m_flLastRealThinkTime);
	}

	NPCThinkBody();
	// Not reached by a postponed think, so the maximum delay is measured from thinks that really
	// ran.
	m_flLastRealThinkTime = now;

	if (bFrameLimit)
		g_ThinkDistribution.m_flFrameSpent += ThinkClock() - start;
}

// One think: contacts and sleep first, then decision, animation and movement if the NPC is awake
// and not dormant, then the new efficiency and the time of the next think.
void CAI_BaseNPC::NPCThinkBody()
{
	if (m_bCheckContacts)
		CheckPhysicsContacts();
	// A marker as well as a default: if the next think is still this value after the AI has run,
	// nobody chose another time and the standard interval applies.
	SetNextThink(NEVER_THINK_TIME);

	const bool bInPVS = UTIL_FindClientInPVS(edict()) != nullptr;
	if (bInPVS)
		SetCondition(COND_IN_PVS);
	else
		ClearCondition(COND_IN_PVS);
	UpdateSleepState(bInPVS);

	const float now = CurrentTime();
	bool bRanAI = false;
	// An NPC woken just above may still have the dormant efficiency PostRunAI gave it asleep. It
	// then skips the AI once, and PostRunAI below works out a new efficiency for its next think.
	if (m_Efficiency < AIE_DORMANT && m_SleepState == SLEEP_AWAKE)
	{
		const float tolerance = ai_show_think_tolerance.GetFloat();
		const double start = tolerance > 0.0f ? ThinkClock() : 0.0;
		if (NodeGraphLoaded())
		{
			PROFILE_SCOPE("NPCs");
			if (m_bDoPostRestoreRefindPath)
				RefindPathAfterRestore();
			UpdatePerformAvoidance();
			if (CanRunAIThisThink())
			{
				// Decisions can be rarer than thinks. Scene, animation and movement below run in
				// between as well, so a rarely deciding NPC still moves.
				if (m_flNextDecisionTime <= now)
				{
					RunAI();
					bRanAI = true;
				}
				else if (m_ScheduleState.bTaskRanAutomovement)
				{
					AutoMovement();
				}
				RunSceneThink();
				RunAnimationStep();
				PerformMovement();
				const bool bMoving = IsMoving();
				// Sent to clients on a change, not on each think.
				if (bMoving != m_bIsMoving)
				{
					m_bIsMoving = bMoving;
					NetworkStateChanged();
				}
				SetSimulationTime(now);
			}
			else
			{
				m_flTimeLastMovement = FLT_MAX;
			}
		}
		if (tolerance > 0.0f)
		{
			const float elapsedMs = static_cast<float>((ThinkClock() - start) * 1000.0);
			if (elapsedMs > tolerance)
			{
				// The red deepens with the overrun, from 96 at the tolerance to 255 at three times
				// it. With a tolerance of 5 ms, a think of 10 ms gives 96 + 5 * 159 / 10, cut to
				// 175.
				const int red = std::clamp(static_cast<int>(96.0f + (elapsedMs - tolerance) * 159.0f / (2.0f * tolerance)),
										   96, 255);
				Vector right;
				GetVectors(nullptr, &right, nullptr);
				const Vector top = EyePosition() + Vector(0.0f, 0.0f, 12.0f);
				// The three lines form an arrow pointing down at the NPC's head, shown for a
				// second.
				DebugDrawLine(top, top + Vector(0.0f, 0.0f, 64.0f), red, 0, 0, false, 1.0f);
				DebugDrawLine(top, top + Vector(0.0f, 0.0f, 16.0f) + right * 16.0f, red, 0, 0, false, 1.0f);
				DebugDrawLine(top, top + Vector(0.0f, 0.0f, 16.0f) - right * 16.0f, red, 0, 0, false, 1.0f);
			}
		}
	}

	m_bUsingStandardThinkTime = GetNextThinkTick() == NEVER_THINK_TICK;
	// Must come before the intervals below, which use the efficiencies it sets.
	PostRunAI(bInPVS);
	if (!m_bUsingStandardThinkTime)
	{
		// Something in the think chose its own time, so a decision is due as soon as the NPC
		// thinks again.
		m_flNextDecisionTime = 0.0f;
		return;
	}
	if (ai_debug_efficiency.GetBool())
	{
		char szText[64];
		snprintf(szText, sizeof(szText), "Eff: %s, Move: %s\n", AI_EfficiencyName(m_Efficiency),
				 AI_MoveEfficiencyName(m_MoveEfficiency));
		DebugDrawEntityText(entindex(), 0, szText, NPC_THINK_INTERVAL, 255, 255, 255, 255);
	}
	// The due time moves on when a decision was really made; otherwise the old one stands and is
	// tried again at the next think.
	if (bRanAI)
		m_flNextDecisionTime = now + AI_DecisionInterval(m_Efficiency);
	const bool bSlow = m_MoveEfficiency > AIME_NORMAL && m_Efficiency > AIE_NORMAL;
	SetNextThink(now + (bSlow ? NPC_SLOW_THINK_INTERVAL : NPC_THINK_INTERVAL));
}

// A scripted activity switches avoidance on. It then stays on after the script while the collision
// test against the player group fails, and goes off once that group collides again.
void CAI_BaseNPC::UpdatePerformAvoidance()
{
	bool bAvoid = IsInScriptedActivity();
	if (!bAvoid && m_bPerformAvoidance)
		bAvoid = !CBaseEntity::ShouldCollide(COLGROUP_PLAYER, 0);
	if (bAvoid != m_bPerformAvoidance)
	{
		NetworkStateChanged();
		m_bPerformAvoidance = bAvoid;
	}
}

// Says whether the AI may run, and settles the NPC's look when it may not. In single-step mode the
// NPC runs while its step index is below the target; after that its animation freezes, unless a
// movement goal is still active.
bool CAI_BaseNPC::CanRunAIThisThink()
{
	if (!AI_IsDisabled() && NodeGraphLoaded())
	{
		if (!AI_IsSingleStepping())
			return true;
		if (m_nDebugStepIndex < g_nAISingleStepTarget)
		{
			SetPlaybackRate(1.0f);
			return true;
		}
		if (!GetNavigator()->IsGoalActive())
			SetPlaybackRate(0.0f);
		return false;
	}
	const float now = CurrentTime();
	// The timer is shared, so many disabled NPCs show one message every 5 seconds. Its hold time
	// of 5.1 seconds outlasts the interval, so the text does not blink.
	if (now - g_ThinkDistribution.m_flLastDisabledMessageTime >= AI_DISABLED_MESSAGE_INTERVAL)
	{
		g_ThinkDistribution.m_flLastDisabledMessageTime = now;
		HudTextParams params{};
		params.m_flX = 0.7f;
		params.m_flY = 0.65f;
		params.m_color1 = Color(255, 255, 255, 255);
		params.m_color2 = Color(255, 255, 255, 255);
		params.m_flHoldTime = 5.1f;
		params.m_nChannel = 1;
		UTIL_HudMessageAll(params, "A.I. Disabled...\n");
	}
	SetActivity(ACT_IDLE);
	return false;
}

// Tests the reasons to wake from the broadest to the most costly. The order matters: the wake
// radius applies before the PVS test, and the line-of-sight test comes last.
void CAI_BaseNPC::UpdateSleepState(bool bInPVS)
{
	if (m_SleepState == SLEEP_AWAKE)
		return;
	// An unknown value would match none of the tests as intended, so the NPC is woken, without
	// firing its output.
	if (m_SleepState < SLEEP_AWAKE || m_SleepState > SLEEP_WAIT_FOR_INPUT)
	{
		DevWarning("%s: sleep state %d is no sleep state; awake\n", GetDebugName(), static_cast<int>(m_SleepState));
		Wake(false);
		return;
	}
	if (MaxClients() > 1)
	{
		Wake();
		return;
	}
	CBasePlayer *pLocalPlayer = UTIL_GetLocalPlayer();
	if (!pLocalPlayer)
	{
		Warning("CAI_BaseNPC::UpdateSleepState called with NULL pLocalPlayer\n");
		return;
	}
	// Only the "Wake" input wakes an NPC waiting for it, whatever its wake radius.
	if (m_SleepState == SLEEP_WAIT_FOR_INPUT)
		return;
	// A radius of 0.1 or less means none. The distance alone decides, so the NPC can wake outside
	// the player's PVS, but a player flagged as ignored by sight does not wake it.
	if (m_flWakeRadius > 0.1f && !(pLocalPlayer->GetFlags() & FL_IGNORED_BY_SIGHT) &&
		(GetAbsOrigin() - pLocalPlayer->GetAbsOrigin()).Length() <= m_flWakeRadius)
	{
		Wake();
		return;
	}
	if (m_SleepState == SLEEP_WAIT_FOR_PVS)
	{
		if (bInPVS)
			Wake();
		return;
	}
	// Damage wakes the NPC even out of the PVS, unlike the sight test below.
	if (HasCondition(COND_LIGHT_DAMAGE) || HasCondition(COND_HEAVY_DAMAGE))
	{
		Wake();
		return;
	}
	if (!bInPVS)
		return;
	for (int i = 1; i <= MaxClients(); ++i)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(i);
		if (pPlayer && !(pPlayer->GetFlags() & FL_IGNORED_BY_SIGHT) && pPlayer->FVisible(this, MASK_SIGHT_BLOCKING))
		{
			Wake();
			return;
		}
	}
}

// Does nothing to an NPC already awake, so the output fires once per waking. It fires last, when
// the NPC is visible and awake for whatever the output sets off.
void CAI_BaseNPC::Wake(bool bFireOutput)
{
	if (m_SleepState == SLEEP_AWAKE)
		return;
	m_SleepState = SLEEP_AWAKE;
	RemoveEffects(EF_HIDDEN);
	UpdateTransmitState();
	if (bFireOutput)
		m_OnWake.FireOutput(this, this);
}

// Sets both efficiencies from sleep, player position and recent events. Special cases return
// early; the rest is read from EFFICIENCY_TABLE by state, visibility and distance, and held
// between a minimum and a cap. A higher value means rarer decisions.
void CAI_BaseNPC::PostRunAI(bool bInPVS)
{
	if (m_SleepState != SLEEP_AWAKE)
	{
		m_Efficiency = AIE_DORMANT;
		return;
	}
	if (!ai_use_think_optimizations.GetBool() || !ai_use_efficiency.GetBool())
	{
		m_Efficiency = AIE_NORMAL;
		m_MoveEfficiency = AIME_NORMAL;
		return;
	}

	CBasePlayer *pPlayer = EfficiencyPlayer();
	float distance = 0.0f;
	bool bInView = true;
	bool bInVisSet = false;
	const bool bVisSetInUse = UTIL_IsNotVisiblePVSSet();
	if (pPlayer)
	{
		const Vector offset = GetAbsOrigin() - pPlayer->EyePosition();
		distance = offset.Length();
		if (bVisSetInUse)
		{
			bInVisSet = UTIL_FindClientInVisibilityPVS(edict()) != nullptr;
		}
		else
		{
			Vector forward;
			pPlayer->EyeVectors(&forward);
			// In view here means in the PVS and in the half-space before the player's eyes, not a
			// real line of sight.
			bInView = bInPVS && (distance <= 0.0f || DotProduct(offset / distance, forward) > 0.0f);
		}
	}
	else if (bVisSetInUse)
	{
		bInVisSet = UTIL_FindClientInVisibilityPVS(edict()) != nullptr;
	}

	// Set before the override below, so ai_efficiency_override changes the decisions but not the
	// movement.
	m_MoveEfficiency = (bInPVS && (bInView || distance < 300.0f)) || bVisSetInUse ? AIME_NORMAL : AIME_EFFICIENT;

	const int override = ai_efficiency_override.GetInt();
	if (override >= AIE_EFFICIENT && override <= AIE_DORMANT)
	{
		m_Efficiency = static_cast<AI_Efficiency_t>(override);
		return;
	}

	const int minimum = FrameTime() >= 50.0f ? AIE_EFFICIENT : AIE_NORMAL;
	const float now = CurrentTime();
	const int row = EfficiencyStateRow(GetState());
	// For 0.15 seconds after an attack the NPC gets full efficiency, regardless of the minimum; up
	// to 0.2 seconds the minimum applies.
	if (now - m_flLastAttackTime < 0.15f)
	{
		m_Efficiency = AIE_NORMAL;
		return;
	}
	// States without a table row must be caught here, as a row of -1 would index outside the table
	// further down.
	bool bAtMinimum = m_bForceConditionsGather || now - m_flLastAttackTime < 0.2f ||
					  now - m_flLastDamageTime < 0.2f || row < 0 || !pPlayer;
	// A running task or script holds the NPC at the minimum where a client could see it; elsewhere
	// the table may still slow it down.
	if (!bAtMinimum && (bInPVS || bInVisSet))
	{
		bAtMinimum = (GetCurTask() && TaskIsRunning()) || m_ScheduleState.iTaskInterrupt > 0 || GetState() == NPC_STATE_SCRIPT ||
					 IsCurSchedule(SCHED_SCENE_GENERIC);
	}
	if (!bAtMinimum)
	{
		const Vector ear = EarPosition();
		for (const CSound &sound : CSoundEnt::ActiveSounds())
		{
			// A danger sound counts when the NPC can hear it: with volume 400 and a sensitivity of
			// 1, within 400 units of its ear.
			if (sound.IsSoundType(SOUND_DANGER) &&
				(sound.m_vecOrigin - ear).Length() <= static_cast<float>(sound.m_iVolume) * HearingSensitivity())
			{
				bAtMinimum = true;
				break;
			}
		}
	}
	if (bAtMinimum)
	{
		m_Efficiency = static_cast<AI_Efficiency_t>(minimum);
		return;
	}

	int band;
	if (bInPVS)
	{
		if (distance < 180.0f)
		{
			m_Efficiency = static_cast<AI_Efficiency_t>(minimum);
			return;
		}
		band = distance < 600.0f ? 0 : distance < 2400.0f ? 1 : 2;
	}
	else
	{
		// Out of the PVS the bands are half as wide, so distance slows the NPC sooner.
		band = distance < 300.0f ? 0 : distance < 1200.0f ? 1 : 2;
	}
	const int visibility = bInPVS ? (bInView ? 0 : 1) : 2;
	// An alert NPC out of the PVS at 1500 units has row 1, visibility 2 and band 2, which gives 3.
	// An idle one in the PVS but behind the player at 1000 units has 0, 1 and 1, which gives 1.
	const int value = EFFICIENCY_TABLE[row][visibility][band];
	// The cap keeps an NPC that may be noticed from deciding too rarely. One in the visibility set
	// is limited most, then one that sees the player; for the others the cap is
	// AIE_SUPER_EFFICIENT.
	int cap;
	if (bInVisSet)
		cap = GetState() == NPC_STATE_IDLE ? AIE_VERY_EFFICIENT : AIE_EFFICIENT;
	else
		cap = HasCondition(COND_SEE_PLAYER) ? AIE_VERY_EFFICIENT : AIE_SUPER_EFFICIENT;
	// The cap wins over the table; below it, the minimum raises a value that is too low.
	m_Efficiency = static_cast<AI_Efficiency_t>(value > cap ? cap : std::max(value, minimum));
}
