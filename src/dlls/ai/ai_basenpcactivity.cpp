// The NPC's activities and sequences: the ideal activity and the step toward
// it, the NPC's and the weapon's translations, the choice of a sequence with
// its fall-backs, direct sequence requests, the custom move of scripts and
// scenes, turn activities and the walk the navigator drives.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "game_shared/animation/activityregistry.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum0/dbg.h"

#include <cmath>
#include <unordered_set>

namespace
{
// Speeds of movement sequences that carry no motion of their own.
constexpr float NPC_DEFAULT_WALK_SPEED = 75.0f;
constexpr float NPC_DEFAULT_RUN_SPEED = 150.0f;
// Translations that feed each other stop after this many rounds.
constexpr int MAX_TRANSLATION_ROUNDS = 5;
// A missing sequence is reported again for the same NPC or activity only after this long.
constexpr float NO_SEQUENCE_REPORT_INTERVAL = 5.0f;

// The translated activities reported as missing for a weapon: each once for the run.
std::unordered_set<int> &ReportedWeaponActivities()
{
	// Built on the first call and kept until the program ends, so it is shared by all NPCs and
	// levels.
	static std::unordered_set<int> s_Reported;
	return s_Reported;
}

// The last "no sequence" report, for all NPCs.
struct NoSequenceReport
{
	// A handle, so that a removed NPC is not confused with a later one at the same address.
	EHANDLE m_hNPC;
	int m_nActivity = ACT_INVALID;
	float m_flTime = 0.0f;
	bool m_bMade = false;
};

NoSequenceReport &LastNoSequenceReport()
{
	static NoSequenceReport s_Report;
	return s_Report;
}

// The NPC's name in debug lines: its class name, "" without one.
const char *DebugClassName(CAI_BaseNPC *pNPC)
{
	const char *pszName = pNPC->GetClassname();
	return pszName ? pszName : "";
}

// The sequence's label in debug lines.
const char *DebugSequenceName(CAI_BaseNPC *pNPC, int sequence)
{
	const char *pszName = sequence >= 0 ? pNPC->SequenceName(sequence) : nullptr;
	return pszName ? pszName : "";
}

// One row of the turn table: the remaining yaw range and what it plays.
struct TurnChoice
{
	bool (*m_pfnMatches)(float yaw);
	Activity m_nActivity;
	bool m_bMarksTurning;
};

// Rows are tried from the top, and a row whose activity has no sequence is passed over. A yaw of
// -90 picks ACT_90_RIGHT, or ACT_TURN_RIGHT if the model lacks the quarter turn. At 170 the half
// turn comes first and ACT_TURN_LEFT second. The narrow ranges must therefore stay above the two
// wide ones.
constexpr TurnChoice TURN_CHOICES[] = {
	{[](float yaw) { return yaw >= -100.0f && yaw <= -80.0f; }, ACT_90_RIGHT, true},
	{[](float yaw) { return yaw >= 80.0f && yaw <= 100.0f; }, ACT_90_LEFT, true},
	{[](float yaw) { return std::fabs(yaw) >= 160.0f; }, ACT_180_LEFT, true},
	{[](float yaw) { return yaw <= -45.0f; }, ACT_TURN_RIGHT, false},
	{[](float yaw) { return yaw >= 45.0f; }, ACT_TURN_LEFT, false},
};
} // namespace

// Records the wish and picks its sequence without playing it; MaintainActivity later moves the NPC
// there. Only ACT_RESET takes effect at once.
void CAI_BaseNPC::SetIdealActivity(Activity activity)
{
	// A transition is a step on the way that StepToIdealActivity sets, so it cannot itself be the
	// goal.
	if (activity == ACT_TRANSITION)
		return;
	if (PrintsSequenceDebug())
		DevMsg("SetIdealActivity : %s: %s -> %s\n", DebugClassName(this), GetActivityName(m_Activity),
			   GetActivityName(activity));
	if (activity == ACT_RESET)
	{
		SetActivity(ACT_RESET);
		return;
	}
	m_IdealActivity = activity;
	// The wish is kept even without a model, but the ideal sequence then stays as it was.
	if (activity == ACT_DO_NOT_DISTURB || !GetStudioHeader())
		return;
	ChooseIdealSequence(activity, &m_nIdealSequence, &m_IdealTranslatedActivity, &m_IdealWeaponActivity);
}

// Dropping the current activity to ACT_RESET makes MaintainActivity see a difference, so an
// activity that is already playing is applied again.
void CAI_BaseNPC::ResetIdealActivity(Activity activity)
{
	if (m_Activity == activity)
		m_Activity = ACT_RESET;
	SetIdealActivity(activity);
}

// Changes activity at once, without looking for a transition sequence. It also overwrites the
// ideal, so that MaintainActivity does not pull the NPC back to an older wish.
void CAI_BaseNPC::SetActivity(Activity activity)
{
	if (!GetStudioHeader() || activity == m_Activity)
		return;
	// A running transition is only cut short by a reset.
	if (activity != ACT_RESET && m_Activity == ACT_TRANSITION && m_IdealActivity != ACT_DO_NOT_DISTURB)
		return;
	if (PrintsSequenceDebug())
		DevMsg("SetActivity : %s: %s -> %s\n", DebugClassName(this), GetActivityName(m_Activity),
			   GetActivityName(activity));
	m_IdealActivity = activity;
	ChooseIdealSequence(activity, &m_nIdealSequence, &m_IdealTranslatedActivity, &m_IdealWeaponActivity);
	SetActivityAndSequence(m_IdealActivity, m_nIdealSequence, m_IdealTranslatedActivity, m_IdealWeaponActivity);
}

// Feeds the activity through the NPC's and the weapon's translations in turn, then returns the
// best result the model can play, falling back toward the activity asked for. The weapon's
// translation of the untouched activity goes out through pWeaponActivity, which may be null.
Activity CAI_BaseNPC::ResolveTranslatedActivity(Activity activity, Activity *pWeaponActivity)
{
	bool bRequired = false;
	const Activity weaponActivity = Weapon_TranslateActivity(activity, &bRequired);
	if (pWeaponActivity)
		*pWeaponActivity = weaponActivity;

	Activity own = activity;
	Activity last = activity;
	Activity result = activity;
	// Each round starts from the last result and ends the loop when it returns that same activity.
	// If the NPC turns A into B and the weapon turns B into C, the second round starts from C and
	// stops if C comes back. The limit ends translations that go round in a circle.
	for (int round = 0; round < MAX_TRANSLATION_ROUNDS; ++round)
	{
		const Activity current = TranslateActivity(last);
		// Holds the latest activity that the NPC's own translation changed, for the fall-back
		// below.
		if (current != last)
			own = current;
		result = Weapon_TranslateActivity(current, &bRequired);
		if (result == last)
			break;
		last = result;
	}

	// The custom move finds its sequence by name, so asking for a sequence of this activity would
	// say nothing.
	if (last == ACT_SCRIPT_CUSTOM_MOVE)
		return last;
	if (HaveSequenceForActivity(result))
		return result;
	// The insert succeeds only the first time, which limits the warning to one per activity,
	// whichever NPC or weapon needs it.
	if (bRequired && ReportedWeaponActivities().insert(result).second)
	{
		CBaseCombatWeapon *pWeapon = GetActiveWeapon();
		DevWarning("%s missing activity \"%s\" needed by weapon\"%s\"\n", DebugClassName(this),
				   GetActivityName(result), pWeapon ? pWeapon->GetClassname() : "");
	}
	if (own != result && HaveSequenceForActivity(own))
		return own;
	if (weaponActivity != own && HaveSequenceForActivity(weaponActivity))
		return activity;
	if (activity != weaponActivity && HaveSequenceForActivity(activity))
		return activity;
	// Walk and run stand in for each other without a check here; ChooseIdealSequence deals with a
	// missing sequence.
	if (activity == ACT_RUN)
		return ACT_WALK;
	if (activity == ACT_WALK)
		return ACT_RUN;
	return activity;
}

// Writes a playable choice to the outputs. The sequence is never negative, as 0 replaces a failed
// search, so callers cannot tell from it that nothing was found.
void CAI_BaseNPC::ChooseIdealSequence(Activity activity, int *pSequence, Activity *pTranslated,
									  Activity *pWeaponActivity)
{
	int sequence = -1;
	Activity translated = ResolveTranslatedActivity(activity, pWeaponActivity);
	// Tests the activity asked for, not the translated one, because the move's sequence comes from
	// the script's name for it.
	if (activity == ACT_SCRIPT_CUSTOM_MOVE)
		sequence = FindScriptMoveSequence();
	else
	{
		sequence = SelectSequenceForActivity(translated);
		if (sequence < 0)
		{
			NoSequenceReport &report = LastNoSequenceReport();
			const float now = CurrentTime();
			// A report from a later time (the clock restarted with a new level)
			// holds nothing back.
			const float age = now - report.m_flTime;
			// After a report at 10.0, one for the same NPC or the same activity is dropped at 13.0
			// (age 3) and made at 15.5 (age 5.5). Only the latest report is remembered, so one
			// about another NPC and activity replaces it.
			const bool bRepeat = report.m_bMade && (report.m_hNPC.Get() == this || report.m_nActivity == translated) &&
								 age >= 0.0f && age <= NO_SEQUENCE_REPORT_INTERVAL;
			if (!bRepeat)
			{
				const char *pszName = ActivityRegistry_NameForIndex(translated);
				DevWarning("%s has no sequence for act:%s\n", DebugClassName(this), pszName ? pszName : "");
				// Dropped reports do not renew the time, so a lasting fault is still reported
				// every few seconds.
				report.m_hNPC = this;
				report.m_nActivity = translated;
				report.m_flTime = now;
				report.m_bMade = true;
			}
			if (translated == ACT_RUN)
			{
				// The translated activity changes along with the sequence, so that the eye offset
				// set from it fits what is played.
				translated = ACT_WALK;
				sequence = SelectSequenceForActivity(translated);
			}
		}
	}
	*pSequence = sequence < 0 ? 0 : sequence;
	*pTranslated = translated;
}

// Puts a finished choice into effect: sequence, weapon activity, eye offset and current activity.
// It leaves the ideal members alone, which lets StepToIdealActivity play a transition without
// losing its destination.
void CAI_BaseNPC::SetActivityAndSequence(Activity activity, int sequence, Activity translated, Activity weaponActivity)
{
	m_translatedActivity = translated;
	if (PrintsSequenceDebug())
		DevMsg("SetActivityAndSequence : %s: %s:%s -> %s:%s / %s:%s\n", DebugClassName(this),
			   GetActivityName(m_Activity), DebugSequenceName(this, GetSequence()), GetActivityName(activity),
			   DebugSequenceName(this, sequence), GetActivityName(translated), GetActivityName(weaponActivity));
	if (sequence >= 0)
	{
		// A looping sequence that is already playing keeps its place; a new or one-shot sequence
		// starts from the beginning.
		if (sequence != GetSequence() || !SequenceLoops())
		{
			// Walk and run blend into each other without restarting the stride.
			if (!IsMovementActivity(m_Activity) || !IsMovementActivity(activity))
				SetCycle(0.0f);
		}
		ResetSequence(sequence);
		SetActiveWeaponActivity(weaponActivity, SequenceDuration(sequence));
	}
	else
		ResetSequence(0);
	SetViewOffset(EyeOffset(m_translatedActivity));
	// Called while m_Activity still holds the old activity, so a handler can compare the two.
	if (activity != m_Activity)
		OnChangeActivity(activity);
	m_Activity = activity;
}

// Brings the NPC from its current activity to the ideal one, one step per call. It has to be
// called repeatedly, since a transition is left only by a later call that finds its sequence
// finished.
void CAI_BaseNPC::MaintainActivity()
{
	if (m_lifeState == LIFESTATE_DEAD)
		return;
	// In the script state the ideal is not pursued, except to finish a transition already begun.
	if (GetState() == NPC_STATE_SCRIPT && m_Activity != ACT_TRANSITION)
		return;
	if (m_IdealActivity == ACT_DO_NOT_DISTURB || !GetStudioHeader())
		return;
	// The sequence is compared too, as the same activity may have been given another sequence.
	if (m_Activity == m_IdealActivity && GetSequence() == m_nIdealSequence)
		return;
	if (PrintsSequenceDebug())
		DevMsg("MaintainActivity %s : %s:%s -> %s:%s\n", DebugClassName(this), GetActivityName(m_Activity),
			   DebugSequenceName(this, GetSequence()), GetActivityName(m_IdealActivity),
			   DebugSequenceName(this, m_nIdealSequence));
	if (m_Activity == ACT_TRANSITION)
	{
		// A transition plays to its end before the next step is looked up from it.
		if (IsSequenceFinished())
			StepToIdealActivity();
		return;
	}
	// The weapon or the NPC's posture may have changed since the ideal was set.
	ChooseIdealSequence(m_IdealActivity, &m_nIdealSequence, &m_IdealTranslatedActivity, &m_IdealWeaponActivity);
	StepToIdealActivity();
}

void CAI_BaseNPC::StepToIdealActivity()
{
	// The answer is -1 for no known way, the ideal sequence itself when it can follow directly, or
	// else a sequence to play in between.
	const int next = FindTransitionSequence(GetSequence(), m_nIdealSequence, nullptr);
	if (next == -1)
	{
		SetActivity(m_IdealActivity);
		return;
	}
	if (next == m_nIdealSequence)
	{
		SetActivityAndSequence(m_IdealActivity, m_nIdealSequence, m_IdealTranslatedActivity, m_IdealWeaponActivity);
		return;
	}
	Activity translated = ACT_TRANSITION;
	Activity weaponActivity = ACT_TRANSITION;
	const int sequenceActivity = SequenceActivity(next);
	if (sequenceActivity != ACT_INVALID)
	{
		// Only the translations are wanted here, for the eye offset and the weapon; the sequence
		// to play is already settled as next.
		int ignored = 0;
		ChooseIdealSequence(static_cast<Activity>(sequenceActivity), &ignored, &translated, &weaponActivity);
	}
	SetActivityAndSequence(ACT_TRANSITION, next, translated, weaponActivity);
}

// Plays a sequence directly and leaves the activity members as they are. Outside the script state,
// MaintainActivity may therefore replace it when it differs from the ideal sequence.
void CAI_BaseNPC::PlaySequenceNumber(int sequence)
{
	if (sequence < 0)
	{
		DevWarning(2, "%s invalid sequence requested\n", DebugClassName(this));
		if (GetSequence() != 0)
			SetSequence(0);
		return;
	}
	// Asking again for a one-shot sequence replays it, while a running loop is not disturbed.
	if (sequence != GetSequence() || !SequenceLoops())
		SetCycle(0.0f);
	ResetSequence(sequence);
}

void CAI_BaseNPC::PlaySequenceNamed(const char *pszLabel)
{
	const int sequence = pszLabel ? FindSequence(pszLabel) : -1;
	if (sequence >= 0)
	{
		PlaySequenceNumber(sequence);
		return;
	}
	DevWarning(2, "%s has no sequence to match request\n", DebugClassName(this));
	if (GetSequence() != 0)
		SetSequence(0);
}

// Prefers the sequence named by the scene and falls back to a walk when the name is empty or
// unknown. The result can be negative if there is no walk either; ChooseIdealSequence turns that
// into 0.
int CAI_BaseNPC::FindScriptMoveSequence()
{
	if (HasText(m_iszSceneCustomMoveSeq))
	{
		const int sequence = FindSequence(STRING(m_iszSceneCustomMoveSeq));
		if (sequence >= 0)
			return sequence;
		DevWarning("SCRIPT_CUSTOM_MOVE: %s failed scripted custom move. Has no sequence called: %s\n",
				   DebugClassName(this), STRING(m_iszSceneCustomMoveSeq));
	}
	return SelectSequenceForActivity(ACT_WALK);
}

void CAI_BaseNPC::SetTurnActivity()
{
	// The yaw still to turn: positive is to the left, negative to the right, as the table reads
	// it.
	const float remaining = AngleDifference(GetMotor()->GetIdealYaw(), GetLocalAngles().y);
	for (const TurnChoice &choice : TURN_CHOICES)
	{
		if (!choice.m_pfnMatches(remaining) || !HaveSequenceForActivity(choice.m_nActivity))
			continue;
		SetIdealActivity(choice.m_nActivity);
		// Only the quarter and half turns set this bit, and it is not cleared here for the others.
		if (choice.m_bMarksTurning)
			m_afMemory |= AI_MEMORY_TURNING;
		return;
	}
	// Reached when less than 45 degrees remain, or when the model has none of the fitting turns.
	SetIdealActivity(ACT_IDLE);
}

bool CAI_BaseNPC::IsMovementActivity(Activity activity)
{
	// A range test on the enumeration, so the order of the values matters: a movement activity
	// placed outside these bounds would have its cycle restarted on each change.
	return activity >= ACT_WALK && activity <= ACT_RUN_PROTECTED;
}

void CAI_BaseNPC::StartMovementActivity(int activity)
{
	// SetActivity does nothing during a transition. The ideal set first then remains, and is
	// reached once the transition is over.
	SetIdealActivity(static_cast<Activity>(activity));
	SetActivity(static_cast<Activity>(activity));
	// While a goal is active GetGroundSpeed already answers a default, so a speed is stored here
	// only without one.
	if (GetGroundSpeed() <= 0.0f)
		SetGroundSpeed(activity == ACT_RUN ? NPC_DEFAULT_RUN_SPEED : NPC_DEFAULT_WALK_SPEED);
}

// Gives a navigating NPC a speed even when its sequence has no motion, as it would otherwise stand
// still on its route. With an active goal and a base speed of 0, ACT_RUN answers 150 and
// everything else 75.
float CAI_BaseNPC::GetGroundSpeed()
{
	const float speed = BaseClass::GetGroundSpeed();
	if (speed > 0.0f || !m_pNavigator || !m_pNavigator->IsGoalActive())
		return speed;
	return m_Activity == ACT_RUN ? NPC_DEFAULT_RUN_SPEED : NPC_DEFAULT_WALK_SPEED;
}

void CAI_BaseNPC::StopMovementActivity()
{
	SetIdealActivity(ACT_IDLE);
	SetActivity(ACT_IDLE);
	SetGroundSpeed(0.0f);
}

void CAI_BaseNPC::OnFailedToStop()
{
	// This navigator keeps no stopping route and no arrival activity: the
	// NPC stands.
	SetIdealActivity(ACT_IDLE);
}
