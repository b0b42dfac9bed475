// Save and restore of an NPC: the extended header (version, what it had, its
// schedules by name with the running schedule's task checksum, its sequence),
// the condition sets by name, the navigator's goal, then the fields of the
// data description; on restore a schedule that cannot go on is dropped and a
// new one is chosen at the next think.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/ai_schedulelibrary.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/saverestore/isaverestore.h"
#include "ostrum0/dbg.h"
#include "ostrum1/checksum/checksum_crc.h"
#include "qstdlib/strtools.h"

#include <cstdint>
#include <cstring>

namespace
{
// Versions that first carried the condition sets, the schedules by name,
// the sequence and the navigator's goal.
constexpr short SAVE_VERSION_CONDITIONS = 2;
constexpr short SAVE_VERSION_SCHEDULES = 3;
constexpr short SAVE_VERSION_SEQUENCE = 4;
constexpr short SAVE_VERSION_NAVIGATOR = 5;
// The longest condition name read back.
constexpr int MAX_CONDITION_NAME = 256;

// The name a global schedule id is saved under; "" for none and for the scripted schedule.
const char *ScheduleSaveName(int globalId)
{
	if (globalId < AI_GLOBAL_ID_BASE || globalId == AI_GLOBAL_ID_BASE + SCHED_AISCRIPT)
		return "";
	const char *pszName = AI_ScheduleIdTable().IdToName(globalId);
	return pszName ? pszName : "";
}

// The global schedule id of a saved name; SCHED_NONE for none or an unknown name.
int ScheduleIdOfSavedName(const char *pszName)
{
	const int id = *pszName ? AI_ScheduleIdTable().NameToId(pszName) : -1;
	return id == -1 ? SCHED_NONE : id;
}

// The schedule of a saved name, or null.
const CAI_Schedule *ScheduleOfSavedName(const char *pszName)
{
	return *pszName ? AI_ScheduleLibrary().GetScheduleByName(pszName) : nullptr;
}

void CopyName(char (&dest)[AIExtendedSaveHeader_t::NAME_SIZE], const char *pszName)
{
	Q_strncpy(dest, pszName ? pszName : "", sizeof(dest));
}
} // namespace

DATADESC_BEGIN_ROOT(AIExtendedSaveHeader_t)
	DATADESC_MEMBER(version, FIELD_SHORT),
	DATADESC_MEMBER(flags, FIELD_INTEGER),
	DATADESC_ARRAY(szSchedule, FIELD_CHARACTER, AIExtendedSaveHeader_t::NAME_SIZE),
	DATADESC_MEMBER(scheduleCrc, FIELD_INTEGER),
	DATADESC_ARRAY(szIdealSchedule, FIELD_CHARACTER, AIExtendedSaveHeader_t::NAME_SIZE),
	DATADESC_ARRAY(szFailSchedule, FIELD_CHARACTER, AIExtendedSaveHeader_t::NAME_SIZE),
	DATADESC_ARRAY(szSequence, FIELD_CHARACTER, AIExtendedSaveHeader_t::NAME_SIZE),
DATADESC_END(AIExtendedSaveHeader_t)

unsigned int AI_ScheduleTaskChecksum(const CAI_Schedule &schedule)
{
	CRC32_t crc;
	Crc32Begin(&crc);
	for (int i = 0; i < schedule.NumTasks(); ++i)
	{
		const int32_t id = schedule.GetTask(i)->m_iTask;
		const float data = schedule.GetTask(i)->m_flData;
		Crc32Update(&crc, &id, sizeof(id));
		Crc32Update(&crc, &data, sizeof(data));
	}
	Crc32End(&crc);
	return crc;
}

int AI_ConditionIdOfBit(int bit)
{
	return AI_GLOBAL_ID_BASE + bit;
}

int AI_ConditionBitOfId(int conditionId)
{
	const int bit = conditionId - AI_GLOBAL_ID_BASE;
	return conditionId != -1 && CAI_ConditionSet::IsValidBit(bit) ? bit : -1;
}

void CAI_BaseNPC::SaveConditions(ISave &save, const CAI_ConditionSet &conditions)
{
	for (int bit = 0; bit < AI_MAX_CONDITIONS; ++bit)
	{
		if (!conditions.Has(bit))
			continue;
		// A set bit whose id has no name cannot be read back: it is left out
		// and the rest of the set is still written.
		const char *pszName = AI_ConditionIdTable().IdToName(AI_ConditionIdOfBit(bit));
		if (pszName && *pszName)
			save.WriteString(pszName);
	}
	save.WriteString("");
}

void CAI_BaseNPC::RestoreConditions(IRestore &restore, CAI_ConditionSet &conditions)
{
	conditions.ClearAll();
	for (;;)
	{
		char szName[MAX_CONDITION_NAME];
		// Nothing left in the block ends the list as an empty name does.
		if (restore.GetBlockBytesLeft() <= 0)
			return;
		restore.ReadString(szName, sizeof(szName));
		if (!szName[0])
			return;
		const int bit = AI_ConditionBitOfId(AI_ConditionIdTable().NameToId(szName));
		if (bit >= 0)
			conditions.Set(bit);
	}
}

int CAI_BaseNPC::Save(ISave &save)
{
	AIExtendedSaveHeader_t header;
	if (GetEnemy())
		header.flags |= AIExtendedSaveHeader_t::FLAG_HAD_ENEMY;
	if (GetTarget())
		header.flags |= AIExtendedSaveHeader_t::FLAG_HAD_TARGET;
	if (m_pNavigator && m_pNavigator->IsGoalActive())
		header.flags |= AIExtendedSaveHeader_t::FLAG_HAD_NAV_GOAL;
	if (m_pSchedule)
	{
		CopyName(header.szSchedule, m_pSchedule->GetName());
		header.scheduleCrc = static_cast<int>(AI_ScheduleTaskChecksum(*m_pSchedule));
	}
	CopyName(header.szIdealSchedule, ScheduleSaveName(m_IdealSchedule));
	CopyName(header.szFailSchedule, ScheduleSaveName(m_failSchedule != SCHED_NONE ? GetGlobalScheduleId(m_failSchedule) : SCHED_NONE));
	if (GetNumSequences() > 0 && GetSequence() >= 0 && IsValidSequence(GetSequence()))
		CopyName(header.szSequence, SequenceName(GetSequence()));
	save.WriteAll(&header, header.GetDataDescMap());

	save.StartBlock();
	SaveConditions(save, m_Conditions);
	SaveConditions(save, m_CustomInterruptConditions);
	SaveConditions(save, m_ConditionsPreIgnore);
	CAI_ConditionSet ignored;
	for (int bit = 0; bit < AI_MAX_CONDITIONS; ++bit)
	{
		if (!m_InverseIgnoreConditions.Has(bit))
			ignored.Set(bit);
	}
	SaveConditions(save, ignored);
	save.EndBlock();

	if (m_pNavigator)
		m_pNavigator->SaveNavigator(save);
	return BaseClass::Save(save);
}

int CAI_BaseNPC::Restore(IRestore &restore)
{
	AIExtendedSaveHeader_t header;
	restore.ReadAll(&header, header.GetDataDescMap());
	// The names are read as they were saved; one cut short still ends inside its array.
	for (char *pszName : {header.szSchedule, header.szIdealSchedule, header.szFailSchedule, header.szSequence})
		pszName[AIExtendedSaveHeader_t::NAME_SIZE - 1] = '\0';

	if (header.version >= SAVE_VERSION_SCHEDULES)
	{
		m_IdealSchedule = ScheduleIdOfSavedName(header.szIdealSchedule);
		const int failSchedule = ScheduleIdOfSavedName(header.szFailSchedule);
		m_failSchedule = failSchedule != SCHED_NONE ? GetLocalScheduleId(failSchedule) : SCHED_NONE;
		if (m_failSchedule == -1)
			m_failSchedule = SCHED_NONE;
	}
	if (header.version >= SAVE_VERSION_CONDITIONS)
	{
		restore.StartBlock();
		RestoreConditions(restore, m_Conditions);
		RestoreConditions(restore, m_CustomInterruptConditions);
		RestoreConditions(restore, m_ConditionsPreIgnore);
		CAI_ConditionSet ignored;
		RestoreConditions(restore, ignored);
		restore.EndBlock();
		m_InverseIgnoreConditions.SetAll();
		for (int bit = 0; bit < AI_MAX_CONDITIONS; ++bit)
		{
			if (ignored.Has(bit))
				m_InverseIgnoreConditions.Clear(bit);
		}
	}
	if (header.version >= SAVE_VERSION_NAVIGATOR && m_pNavigator)
		m_pNavigator->RestoreNavigator(restore);

	if (!BaseClass::Restore(restore))
		return 0;

	bool bDiscardSchedule = false;
	if (header.version >= SAVE_VERSION_SEQUENCE && header.szSequence[0] && GetNumSequences() > 0)
	{
		const int sequence = FindSequence(header.szSequence);
		if (sequence >= 0)
		{
			SetSequence(sequence);
		}
		else
		{
			DevMsg("%s: Discarding missing sequence %s on load.\n", GetDebugName(), header.szSequence);
			SetSequence(0);
			bDiscardSchedule = true;
		}
	}
	// A failure given as text is not kept by a save: it reads as a plain failure.
	if (m_ScheduleState.taskFailureCode >= FAIL_CUSTOM_TEXT || m_ScheduleState.taskFailureCode < 0)
		m_ScheduleState.taskFailureCode = FAIL_NO_TARGET;

	const bool bHeldByScript = m_NPCState == NPC_STATE_SCRIPT && m_hCine.Get();
	if (bHeldByScript || !header.szSchedule[0] || header.version < SAVE_VERSION_SCHEDULES ||
		((header.flags & AIExtendedSaveHeader_t::FLAG_HAD_ENEMY) && !GetEnemy()) ||
		((header.flags & AIExtendedSaveHeader_t::FLAG_HAD_TARGET) && !GetTarget()))
		bDiscardSchedule = true;

	m_pSchedule = nullptr;
	if (!bDiscardSchedule)
	{
		const CAI_Schedule *pSchedule = ScheduleOfSavedName(header.szSchedule);
		// Schedule text changed since the save: the saved task index means nothing in it.
		if (pSchedule && static_cast<int>(AI_ScheduleTaskChecksum(*pSchedule)) == header.scheduleCrc)
			m_pSchedule = pSchedule;
	}
	if (!m_pSchedule)
	{
		m_bDoPostRestoreRefindPath = false;
		DiscardScheduleState();
	}
	else
	{
		m_bDoPostRestoreRefindPath = (header.flags & AIExtendedSaveHeader_t::FLAG_HAD_NAV_GOAL) != 0;
	}
	return 1;
}

void CAI_BaseNPC::DiscardScheduleState()
{
	if (m_pNavigator)
		m_pNavigator->ClearGoal();
	m_pSchedule = nullptr;
	m_ScheduleState = AIScheduleState_t();
	m_Activity = ACT_RESET;
	if (!GetEnemy())
		m_Conditions.ClearAll();
	if (m_NPCState == NPC_STATE_SCRIPT && !m_hCine.Get())
	{
		if (GetEnemy())
		{
			SetEnemy(nullptr);
			DevMsg("Stripped\n");
		}
		m_NPCState = NPC_STATE_IDLE;
		OnStateChange(NPC_STATE_SCRIPT, NPC_STATE_IDLE);
		DevMsg("Scripted Sequence stripped on level transition for %s\n", GetDebugName());
	}
}

void CAI_BaseNPC::OnRestore()
{
	if (m_NPCState < NPC_STATE_NONE || m_NPCState > NPC_STATE_DEAD)
	{
		Warning("%s: restored NPC state %d is no state; none taken\n", GetDebugName(), static_cast<int>(m_NPCState));
		m_NPCState = NPC_STATE_NONE;
	}
	if (m_IdealNPCState < NPC_STATE_NONE || m_IdealNPCState > NPC_STATE_DEAD)
		m_IdealNPCState = m_NPCState;
	// Efficiencies and sleep states are saved as ints: one outside its range
	// (a damaged save) is taken as the nearest state that still thinks.
	if (m_Efficiency < AIE_NORMAL || m_Efficiency > AIE_DORMANT)
		m_Efficiency = AIE_NORMAL;
	if (m_MoveEfficiency != AIME_NORMAL && m_MoveEfficiency != AIME_EFFICIENT)
		m_MoveEfficiency = AIME_NORMAL;
	if (m_SleepState < SLEEP_AWAKE || m_SleepState > SLEEP_WAIT_FOR_INPUT)
		m_SleepState = SLEEP_AWAKE;
	if (m_bDoPostRestoreRefindPath && m_pNavigator)
	{
		// The loaded level's graph is made afresh (loaded or built): until it is
		// ready the route waits for the first think that may run the AI.
		if (g_bGraphReady)
			RefindPathAfterRestore();
	}
	else if (m_pNavigator)
	{
		m_pNavigator->ClearGoal();
	}
	BaseClass::OnRestore();
	m_bCheckContacts = true;
}

void CAI_BaseNPC::RefindPathAfterRestore()
{
	m_bDoPostRestoreRefindPath = false;
	if (m_pNavigator && !m_pNavigator->RefindPathToGoal())
		DiscardScheduleState();
}
