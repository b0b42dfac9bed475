// The NPC's condition sets: single conditions and lists of them, the ignore
// mask, the running schedule's interrupts and the class's own additions.
// Every operation takes local or global condition ids.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_idspace.h"

namespace
{
// The id that stands for "no condition" after translation.
constexpr int AI_UNKNOWN_CONDITION = AI_GLOBAL_ID_BASE - 1;
} // namespace

CAI_ConditionSet CAI_BaseNPC::AllConditions()
{
	CAI_ConditionSet all;
	all.SetAll();
	return all;
}

// Turns a local or global condition id into its bit in the sets, or -1 when there is none. A
// global id of AI_GLOBAL_ID_BASE + 5 becomes bit 5; a local id is first translated through the
// class's id spaces.
int CAI_BaseNPC::ConditionBit(int condition)
{
	int global = condition;
	// -1 also lies below the base but means no condition, so it must not be looked up as a local
	// id.
	if (condition < AI_GLOBAL_ID_BASE && condition != -1)
	{
		const CAI_ClassIdSpaces *pSpaces = GetClassIdSpaces();
		global = pSpaces ? pSpaces->m_ConditionIds.LocalToGlobal(condition) : -1;
	}
	if (global == -1 || global == AI_UNKNOWN_CONDITION)
		return -1;
	const int bit = global - AI_GLOBAL_ID_BASE;
	return CAI_ConditionSet::IsValidBit(bit) ? bit : -1;
}

void CAI_BaseNPC::SetCondition(int condition)
{
	m_Conditions.Set(ConditionBit(condition));
}

bool CAI_BaseNPC::HasCondition(int condition, bool bUseIgnore)
{
	const int bit = ConditionBit(condition);
	// Without the ignore mask the answer comes from the copy made by RememberConditions, so a
	// condition set since then does not show in it.
	return bUseIgnore ? m_Conditions.Has(bit) : m_ConditionsPreIgnore.Has(bit);
}

void CAI_BaseNPC::ClearCondition(int condition)
{
	m_Conditions.Clear(ConditionBit(condition));
}

void CAI_BaseNPC::ClearConditions(const int *pConditions, int count)
{
	for (int i = 0; i < count; ++i)
		ClearCondition(pConditions[i]);
}

// The mask is inverted: a cleared bit means ignored. Nothing leaves m_Conditions until
// RememberConditions next applies the mask.
void CAI_BaseNPC::SetIgnoreConditions(const int *pConditions, int count)
{
	for (int i = 0; i < count; ++i)
		m_InverseIgnoreConditions.Clear(ConditionBit(pConditions[i]));
}

void CAI_BaseNPC::ClearIgnoreConditions(const int *pConditions, int count)
{
	// Ignores are not counted, so one call lifts a condition however often it was ignored.
	for (int i = 0; i < count; ++i)
		m_InverseIgnoreConditions.Set(ConditionBit(pConditions[i]));
}

bool CAI_BaseNPC::HasInterruptCondition(int condition)
{
	if (!m_pSchedule)
		return false;
	const int bit = ConditionBit(condition);
	// The condition must be both set now and listed by the schedule; the custom interrupts are not
	// consulted.
	return m_Conditions.Has(bit) && bit >= 0 && m_pSchedule->GetInterruptMask().Has(bit);
}

bool CAI_BaseNPC::ConditionInterruptsCurSchedule(int condition)
{
	if (!m_pSchedule)
		return false;
	const int bit = ConditionBit(condition);
	return bit >= 0 && m_pSchedule->GetInterruptMask().Has(bit);
}

bool CAI_BaseNPC::ConditionInterruptsSchedule(int schedule, int condition)
{
	const CAI_Schedule *pSchedule = GetSchedule(schedule);
	if (!pSchedule)
		return false;
	const int bit = ConditionBit(condition);
	return bit >= 0 && pSchedule->GetInterruptMask().Has(bit);
}

bool CAI_BaseNPC::IsCustomInterruptConditionSet(int condition)
{
	return m_CustomInterruptConditions.Has(ConditionBit(condition));
}

void CAI_BaseNPC::SetCustomInterruptCondition(int condition)
{
	m_CustomInterruptConditions.Set(ConditionBit(condition));
}

void CAI_BaseNPC::ClearCustomInterruptCondition(int condition)
{
	m_CustomInterruptConditions.Clear(ConditionBit(condition));
}

void CAI_BaseNPC::RememberConditions()
{
	// The copy has to come before the masking, or the ignored conditions would be lost to
	// HasCondition as well.
	m_ConditionsPreIgnore = m_Conditions;
	m_Conditions &= m_InverseIgnoreConditions;
}

void CAI_BaseNPC::ClearTransientConditions()
{
	// These are cleared from the current set only, and the copy from before the mask keeps them
	// until it is next taken.
	static constexpr int transient[] = {COND_LIGHT_DAMAGE, COND_HEAVY_DAMAGE, COND_PHYSICS_DAMAGE,
										COND_PLAYER_PUSHING};
	ClearConditions(transient, static_cast<int>(std::size(transient)));
}
