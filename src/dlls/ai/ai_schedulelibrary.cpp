/*
 * Turns schedule text into CAI_Schedule objects and keeps them for lookup by name and by global
 * id. LoadSchdFile reads a script and passes it to LoadSchd, which runs a CParser over it; the
 * parser adds each schedule to the library first and fills in its tasks and interrupts afterwards.
 * One current token is shared by the parser's methods: each definition ends with that token on the
 * next "Schedule" keyword or empty at the end of the text, and the outer loop relies on this. The
 * library owns the schedules, and its id map only points at them.
 */
#include "dlls/ai/ai_schedulelibrary.h"

#include "dlls/ai/ai_activityspace.h"
#include "dlls/ai/ai_hintflags.h"
#include "dlls/ai/ai_idspace.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/files.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
struct NamedValue_t
{
	const char *m_pszName;
	int m_nValue;
};

constexpr NamedValue_t SCHEDULE_STATES[] = {
	{"NONE", 0},	{"IDLE", 1},	 {"ALERT", 2}, {"COMBAT", 3},
	{"SCRIPT", 4}, {"PLAYDEAD", 5}, {"PRONE", 6}, {"DEAD", 7},
};

// Each value is a single bit. CUSTOM1 wraps to the lowest int, which is negative but still differs
// from the -1 that LookUpNamedValue returns for an unknown name.
constexpr NamedValue_t SCHEDULE_MEMORY_FLAGS[] = {
	{"PROVOKED", 0x1},
	{"INCOVER", 0x2},
	{"SUSPICIOUS", 0x4},
	{"PATH_FAILED", 0x20},
	{"FLINCHED", 0x40},
	{"TOURGUIDE", 0x100},
	{"LOCKED_HINT", 0x400},
	{"TURNING", 0x2000},
	{"TURNHACK", 0x4000},
	{"CUSTOM4", 0x10000000},
	{"CUSTOM3", 0x20000000},
	{"CUSTOM2", 0x40000000},
	{"CUSTOM1", static_cast<int>(0x80000000u)},
};

constexpr NamedValue_t SCHEDULE_PATH_TYPES[] = {{"TRAVEL", 0}, {"LOS", 1}, {"COVER", 2}};

constexpr NamedValue_t SCHEDULE_GOAL_TYPES[] = {{"ENEMY", 0}, {"TARGET", 1}, {"ENEMY_LKP", 2}, {"SAVED_POSITION", 3}};

// The value of a name of the table (without regard to case), or -1.
template <size_t N> int LookUpNamedValue(const NamedValue_t (&table)[N], const char *pszName)
{
	for (const NamedValue_t &entry : table)
	{
		if (strcasecmp(entry.m_pszName, pszName) == 0)
			return entry.m_nValue;
	}
	return -1;
}

bool IsKeyword(const char *pszToken, const char *pszKeyword)
{
	return strcasecmp(pszToken, pszKeyword) == 0;
}

// A global id in the class's numbering: through the class's space, or, without
// class spaces, as the base NPC's local id.
int GlobalToClassLocal(int globalId, const CAI_LocalIdSpace *pSpace)
{
	// Both branches keep -1 as the mark of an unknown name; without the test for it, the
	// subtraction would turn -1 into some other number and the callers' checks would miss it.
	if (pSpace)
		return pSpace->GlobalToLocal(globalId);
	return globalId == -1 ? -1 : globalId - AI_GLOBAL_ID_BASE;
}
} // namespace

// Reads one text: tokens through the engine's tokenizer into a buffer one byte
// longer than the longest token, so that a longer token is seen and refused.
class CAI_ScheduleLibrary::CParser
{
public:
	// The text is not copied, so it must outlive the parser. A null text reads as an empty one,
	// and Parse then succeeds without loading anything.
	CParser(CAI_ScheduleLibrary &library, const char *pszClassName, const char *pszText, CAI_ClassIdSpaces *pIdSpaces)
		: m_Library(library), m_pszClassName(pszClassName ? pszClassName : ""), m_pszPosition(pszText),
		  m_pIdSpaces(pIdSpaces)
	{
	}

	bool Parse();

private:
	// The outcome of one definition.
	enum class EDefinition
	{
		Loaded,
		// A fault of the text: the load stops there.
		Failed,
		// The definition is dropped and the load goes on with the next one.
		Skipped,
	};

	EDefinition ParseDefinition();
	// Evaluates the argument after the current task; false after the message.
	bool ParseArgument(const char *pszScheduleName, int nTasksRead, float &flValue);
	// Resolves the value token of a typed argument; false after the message.
	bool ResolveTypedValue(const char *pszType, const char *pszScheduleName, const char *pszValue, float &flValue);
	// Drops the definition being read and reports it as Skipped. Call it only after AddSchedule
	// has run for this definition, because it removes whichever schedule is last in the library.
	EDefinition Refuse(const char *pszScheduleName, const char *pszWhy);
	void NextToken();
	// Passes over the rest of a refused definition, up to the next "Schedule"
	// keyword that begins a definition (not a "Schedule" argument type).
	void SkipToNextDefinition();
	// The buffer has room for 1024 characters and the terminator, so 1023 characters pass and a
	// token that reaches 1024 is refused.
	bool TokenTooLong() const { return std::strlen(m_szToken) >= static_cast<size_t>(TOKEN_SIZE); }

	CAI_ScheduleLibrary &m_Library;
	const char *m_pszClassName;
	const char *m_pszPosition;
	CAI_ClassIdSpaces *m_pIdSpaces;
	char m_szToken[TOKEN_SIZE + 1] = {};
	// Set once a definition is dropped and not cleared again, so that Parse returns false even
	// when the later definitions load.
	bool m_bDefinitionSkipped = false;
};

void CAI_ScheduleLibrary::CParser::NextToken()
{
	// Cleared first, so that without a position or an engine the token is empty. The parsing loops
	// take an empty token as the end of the text.
	m_szToken[0] = '\0';
	if (m_pszPosition && g_pEngineServer)
		m_pszPosition = g_pEngineServer->ReadToken(m_pszPosition, m_szToken, sizeof(m_szToken));
	else
		m_pszPosition = nullptr;
}

void CAI_ScheduleLibrary::CParser::SkipToNextDefinition()
{
	m_bDefinitionSkipped = true;
	for (;;)
	{
		// The token that caused the refusal is discarded here before the search starts. On return
		// the current token is the "Schedule" keyword or empty, which is what the loop in Parse
		// expects.
		NextToken();
		if (!m_szToken[0])
			return;
		if (!IsKeyword(m_szToken, "Schedule"))
			continue;
		// Peek past the keyword: a colon makes it a typed argument.
		const char *pszKeyword = m_pszPosition;
		// The peek reads into its own buffer and drops the returned position, so the current token
		// stays "Schedule" and the next NextToken still reads the schedule's name.
		char szNext[TOKEN_SIZE + 1] = {};
		if (pszKeyword && g_pEngineServer)
			g_pEngineServer->ReadToken(pszKeyword, szNext, sizeof(szNext));
		if (std::strcmp(szNext, ":") != 0)
			return;
	}
}

CAI_ScheduleLibrary::CParser::EDefinition CAI_ScheduleLibrary::CParser::Refuse(const char *pszScheduleName,
																				 const char *pszWhy)
{
	DevMsg("ERROR: LoadSchd (%s): (%s) %s; the schedule is not loaded.\n", m_pszClassName, pszScheduleName, pszWhy);
	// The name passed in must not belong to the schedule, which is destroyed here; ParseDefinition
	// passes its own copy.
	m_Library.RemoveLastSchedule();
	SkipToNextDefinition();
	return EDefinition::Skipped;
}

bool CAI_ScheduleLibrary::CParser::Parse()
{
	NextToken();
	// Text that begins with any other word ends the loop at once and counts as a success with
	// nothing loaded.
	while (IsKeyword(m_szToken, "Schedule"))
	{
		if (ParseDefinition() == EDefinition::Failed)
			return false;
	}
	return !m_bDefinitionSkipped;
}

CAI_ScheduleLibrary::CParser::EDefinition CAI_ScheduleLibrary::CParser::ParseDefinition()
{
	NextToken();
	if (TokenTooLong())
	{
		DevMsg("ERROR: LoadSchd (%s): a schedule name of more than %d characters; the schedule is not loaded.\n",
			   m_pszClassName, TOKEN_SIZE - 1);
		SkipToNextDefinition();
		return EDefinition::Skipped;
	}
	// Copied because each NextToken overwrites the buffer, while the name is needed for messages
	// until the definition ends.
	const std::string name = m_szToken;
	const char *pszName = name.c_str();
	// The comparison ignores case. Loading a text a second time without DeleteAllSchedules
	// therefore stops at the first name that is already present.
	if (m_Library.GetScheduleByName(pszName))
	{
		DevMsg("ERROR: file contains a schedule (%s) that has already been defined!\n", pszName);
		DevMsg("       Aborting schedule load.\n");
		return EDefinition::Failed;
	}
	const int scheduleId = ScheduleIdForName(pszName);
	if (scheduleId == -1)
	{
		// The rest of the text is still read: one unknown name does not hide
		// the definitions after it.
		DevMsg("ERROR: LoadSchd (%s): Unknown schedule type (%s)\n", m_pszClassName, pszName);
		SkipToNextDefinition();
		return EDefinition::Skipped;
	}
	// The schedule enters the library before its tasks are known, which is why every later limit
	// check goes through Refuse to take it out again.
	CAI_Schedule *pSchedule = m_Library.AddSchedule(pszName, scheduleId);

	NextToken();
	if (!IsKeyword(m_szToken, "Tasks"))
	{
		DevMsg("ERROR: LoadSchd (%s): (%s) Malformed AI Schedule.  Expecting 'Tasks' keyword.\n", m_pszClassName,
			   pszName);
		return EDefinition::Failed;
	}

	// Tasks are gathered here and handed over together, since SetTaskList replaces the whole list.
	AI_ScheduleTask tasks[MAX_TASKS];
	int nTasks = 0;
	NextToken();
	// Only "Interrupts" or the end of the text closes the task list; any other word in this place
	// is looked up as a task name.
	while (m_szToken[0] && !IsKeyword(m_szToken, "Interrupts"))
	{
		if (TokenTooLong())
			return Refuse(pszName, "a token of more than 1023 characters");
		// Checked before the write below: with 50 tasks stored, the next index would be 50, one
		// past the end of the array.
		if (nTasks >= MAX_TASKS)
			return Refuse(pszName, "more than 50 tasks");
		const int taskId = GlobalToClassLocal(TaskIdForName(m_szToken), m_pIdSpaces ? &m_pIdSpaces->m_TaskIds : nullptr);
		if (taskId == -1)
		{
			DevMsg("ERROR: LoadSchd (%s): (%s) Unknown task %s!\n", m_pszClassName, pszName, m_szToken);
			return EDefinition::Failed;
		}
		const std::string taskName = m_szToken;
		NextToken();
		if (TokenTooLong())
			return Refuse(pszName, "a token of more than 1023 characters");
		float flArgument = 0.0f;
		// ParseArgument has already printed its message. On success it leaves the last token of
		// the argument current, so the next token is read further down.
		if (!ParseArgument(pszName, nTasks, flArgument))
			return EDefinition::Failed;
		tasks[nTasks].m_iTask = taskId;
		tasks[nTasks].m_flData = flArgument;
		++nTasks;
		const std::string argument = m_szToken;
		NextToken();
		// Catches an unknown argument type. In "TASK_WAIT FOO:BAR", FOO is no known type and is
		// read as the number 0; the colon that follows shows that it was meant as a type.
		if (std::strcmp(m_szToken, ":") == 0)
		{
			DevMsg("ERROR: LoadSchd (%s): Schedule (%s),\n        Task (%s), has a malformed AI Task Argument = (%s)\n",
				   m_pszClassName, pszName, taskName.c_str(), argument.c_str());
			return EDefinition::Failed;
		}
	}
	pSchedule->SetTaskList(tasks, nTasks);

	// Steps past "Interrupts". At the end of the text the token is already empty, and the schedule
	// simply has no interrupts.
	if (m_szToken[0])
		NextToken();
	while (m_szToken[0] && !IsKeyword(m_szToken, "Schedule"))
	{
		if (TokenTooLong())
			return Refuse(pszName, "a token of more than 1023 characters");
		// An unknown condition is only reported, and the schedule loads without it. A known one
		// whose id falls outside the mask drops the whole schedule instead.
		const int conditionId = ConditionIdForName(m_szToken);
		if (conditionId == -1)
			DevMsg("ERROR: LoadSchd (%s): Schedule (%s), Unknown condition %s!\n", m_pszClassName, pszName, m_szToken);
		else if (conditionId < AI_GLOBAL_ID_BASE || conditionId >= AI_GLOBAL_ID_BASE + AI_MAX_CONDITIONS)
			return Refuse(pszName, "an interrupt condition outside the 256 an interrupt mask holds");
		else
			pSchedule->AddInterrupt(conditionId);
		NextToken();
	}
	return EDefinition::Loaded;
}

// Starts with the argument's first token current. A typed argument takes three tokens, as in
// "ACTIVITY", ":" and "ACT_IDLE", and a number takes one.
bool CAI_ScheduleLibrary::CParser::ParseArgument(const char *pszScheduleName, int nTasksRead, float &flValue)
{
	static constexpr const char *TYPES[] = {"Activity", "Task", "Schedule", "State", "Memory", "Path", "Goal",
											"HintFlags"};
	for (const char *pszType : TYPES)
	{
		if (!IsKeyword(m_szToken, pszType))
			continue;
		NextToken();
		if (std::strcmp(m_szToken, ":") != 0)
		{
			const char *pszShown = "ACTIVITY.";
			if (std::strcmp(pszType, "State") == 0 || std::strcmp(pszType, "Memory") == 0)
				pszShown = "STATE.";
			else if (std::strcmp(pszType, "Path") == 0)
				pszShown = "PATH.";
			else if (std::strcmp(pszType, "Goal") == 0)
				pszShown = "GOAL.";
			else if (std::strcmp(pszType, "HintFlags") == 0)
				pszShown = "HINTFLAG'";
			DevMsg("ERROR: LoadSchd (%s): (%s) Malformed AI Schedule.  Expecting ':' after type '%s\n", m_pszClassName,
				   pszScheduleName, pszShown);
			return false;
		}
		NextToken();
		if (TokenTooLong())
		{
			DevMsg("ERROR: LoadSchd (%s): (%s) a token of more than %d characters.\n", m_pszClassName, pszScheduleName,
				   TOKEN_SIZE - 1);
			return false;
		}
		return ResolveTypedValue(pszType, pszScheduleName, m_szToken, flValue);
	}
	// Detects a missing argument: in "TASK_A TASK_B 0" the second name stands where the number of
	// the first belongs. At the end of the text the token is empty, passes this test and is read
	// as 0.
	if (IsKeyword(m_szToken, "Interrupts") || strncasecmp(m_szToken, "TASK_", 5) == 0)
	{
		Warning("ERROR: LoadSchd (%s): (%s) Bad syntax at task #%d (wasn't expecting %s)\n", m_pszClassName,
				pszScheduleName, nTasksRead, m_szToken);
		return false;
	}
	// Any number the C library reads; what it cannot read, and a value no
	// float holds, counts as 0.
	const double value = std::strtod(m_szToken, nullptr);
	// Converting a double outside float's range is undefined, so the range is tested first:
	// "1e39", "inf" and "nan" all give 0, while "2.5" gives 2.5.
	flValue = std::isfinite(value) && std::fabs(value) <= 3.4e38 ? static_cast<float>(value) : 0.0f;
	return true;
}

bool CAI_ScheduleLibrary::CParser::ResolveTypedValue(const char *pszType, const char *pszScheduleName,
													   const char *pszValue, float &flValue)
{
	// In the branches that test it, -1 means the name was not found. Hint flags take the last
	// branch, which has no such test.
	int resolved = -1;
	if (std::strcmp(pszType, "Activity") == 0)
	{
		resolved = AI_ActivitySpaceId(pszValue);
		if (resolved == -1)
		{
			DevMsg("ERROR: LoadSchd (%s): (%s) Unknown activity %s!\n", m_pszClassName, pszScheduleName, pszValue);
			return false;
		}
	}
	else if (std::strcmp(pszType, "Task") == 0)
	{
		resolved = GlobalToClassLocal(TaskIdForName(pszValue), m_pIdSpaces ? &m_pIdSpaces->m_TaskIds : nullptr);
		if (resolved == -1)
		{
			DevMsg("ERROR: LoadSchd (%s): (%s) Unknown task %s!\n", m_pszClassName, pszScheduleName, pszValue);
			return false;
		}
	}
	else if (std::strcmp(pszType, "Schedule") == 0)
	{
		resolved =
			GlobalToClassLocal(ScheduleIdForName(pszValue), m_pIdSpaces ? &m_pIdSpaces->m_ScheduleIds : nullptr);
		if (resolved == -1)
		{
			DevMsg("ERROR: LoadSchd %d (%s): (%s) Unknown shedule %s!\n", 327, m_pszClassName, pszScheduleName,
				   pszValue);
			return false;
		}
	}
	else if (std::strcmp(pszType, "State") == 0 || std::strcmp(pszType, "Memory") == 0)
	{
		const bool bState = std::strcmp(pszType, "State") == 0;
		resolved = bState ? LookUpNamedValue(SCHEDULE_STATES, pszValue) : LookUpNamedValue(SCHEDULE_MEMORY_FLAGS, pszValue);
		if (resolved == -1)
		{
			DevMsg("ERROR: LoadSchd %d (%s): (%s) Unknown shedule %s!\n", bState ? 348 : 370, m_pszClassName,
				   pszScheduleName, pszValue);
			return false;
		}
	}
	else if (std::strcmp(pszType, "Path") == 0)
	{
		resolved = LookUpNamedValue(SCHEDULE_PATH_TYPES, pszValue);
		if (resolved == -1)
		{
			DevMsg("ERROR: LoadSchd (%s): (%s) Unknown path type %s!\n", m_pszClassName, pszScheduleName, pszValue);
			return false;
		}
	}
	else if (std::strcmp(pszType, "Goal") == 0)
	{
		resolved = LookUpNamedValue(SCHEDULE_GOAL_TYPES, pszValue);
		if (resolved == -1)
		{
			DevMsg("ERROR: LoadSchd (%s): (%s) Unknown goal type  %s!\n", m_pszClassName, pszScheduleName, pszValue);
			return false;
		}
	}
	else
		resolved = ParseHintFlags(pszValue);
	// Task arguments are floats, so ids and flags travel as floats too. Whole numbers up to
	// 16777216 are exact, and so is any single-bit memory flag, because it is a power of two.
	flValue = static_cast<float>(resolved);
	return true;
}

CAI_Schedule *CAI_ScheduleLibrary::AddSchedule(const char *pszName, int globalId)
{
	// Each schedule has its own allocation, so growth of the vector does not move it and the
	// pointers in m_ById stay valid.
	m_Schedules.push_back(std::make_unique<CAI_Schedule>(pszName, globalId));
	CAI_Schedule *pSchedule = m_Schedules.back().get();
	// A later schedule with the same id replaces the earlier one in the map; RemoveLastSchedule
	// undoes this.
	m_ById[globalId] = pSchedule;
	return pSchedule;
}

void CAI_ScheduleLibrary::RemoveLastSchedule()
{
	if (m_Schedules.empty())
		return;
	const CAI_Schedule *pLast = m_Schedules.back().get();
	// The map entry goes first, while pLast can still be read. If names A and B share an id and B
	// is removed, the search below, which starts just before B, points the id at A again.
	m_ById.erase(pLast->GetId());
	// Another schedule of the same id (two names registered with one id) takes the slot back.
	for (auto it = m_Schedules.rbegin() + 1; it != m_Schedules.rend(); ++it)
	{
		if ((*it)->GetId() == pLast->GetId())
		{
			m_ById[pLast->GetId()] = it->get();
			break;
		}
	}
	m_Schedules.pop_back();
}

bool CAI_ScheduleLibrary::LoadSchd(const char *pszClassName, const char *pszText, CAI_ClassIdSpaces *pIdSpaces)
{
	CParser parser(*this, pszClassName, pszText, pIdSpaces);
	return parser.Parse();
}

bool CAI_ScheduleLibrary::LoadSchdFile(const char *pszClassName, CAI_ClassIdSpaces *pIdSpaces)
{
	char szPath[128];
	// A path longer than 127 characters is cut off, and the load then looks for the shortened
	// name.
	std::snprintf(szPath, sizeof(szPath), "scripts/%s.sch", pszClassName ? pszClassName : "");
	unsigned char *pBuffer = UTIL_LoadFileForMe(szPath);
	if (!pBuffer)
	{
		DevMsg("Unable to open AI Schedule data file for: %s\n", szPath);
		return false;
	}
	const bool bLoaded = LoadSchd(pszClassName, reinterpret_cast<const char *>(pBuffer), pIdSpaces);
	// The buffer can go now: the parser has finished with it, and the schedules hold their own
	// copies of names and tasks.
	UTIL_FreeFile(pBuffer);
	if (!bLoaded)
		DevMsg("       Schedule file: %s\n", szPath);
	return bLoaded;
}

const CAI_Schedule *CAI_ScheduleLibrary::GetScheduleByName(const char *pszName) const
{
	if (!pszName)
		return nullptr;
	for (auto it = m_Schedules.rbegin(); it != m_Schedules.rend(); ++it)
	{
		if (strcasecmp((*it)->GetName(), pszName) == 0)
			return it->get();
	}
	return nullptr;
}

const CAI_Schedule *CAI_ScheduleLibrary::GetScheduleByGlobalId(int globalId) const
{
	const auto it = m_ById.find(globalId);
	if (it != m_ById.end())
		return it->second;
	// The name is looked up only for the message, and an id without a name prints "(null)".
	const char *pszName = ScheduleNameForId(globalId);
	DevMsg("Couldn't find schedule (%s)\n", pszName ? pszName : "(null)");
	return nullptr;
}

void CAI_ScheduleLibrary::DeleteAllSchedules()
{
	// Every schedule pointer handed out earlier dangles after this, so callers must look their
	// schedules up again. The map is cleared along with the vector because it points at the same
	// objects.
	m_Schedules.clear();
	m_ById.clear();
	m_nGeneration = m_nGeneration + 1 < 0 ? 0 : m_nGeneration + 1;
}

CAI_ScheduleLibrary &AI_ScheduleLibrary()
{
	// Built on the first call, so other static objects can use it whatever their order of
	// construction.
	static CAI_ScheduleLibrary s_Library;
	return s_Library;
}

CAI_Schedule::CAI_Schedule(const char *pszName, int globalId)
	: m_iScheduleId(globalId), m_pTaskList(std::make_unique<AI_ScheduleTask[]>(0)), m_Name(pszName ? pszName : "")
{
}

const AI_ScheduleTask *CAI_Schedule::GetTask(int index) const
{
	return index >= 0 && index < m_iNumTasks ? &m_pTaskList[static_cast<size_t>(index)] : nullptr;
}

bool CAI_Schedule::HasInterrupt(int globalConditionId) const
{
	// The mask is indexed from 0, so the id at AI_GLOBAL_ID_BASE + 5 is bit 5. AddInterrupt uses
	// the same offset, and the two must change together.
	const int bit = globalConditionId - AI_GLOBAL_ID_BASE;
	return m_InterruptMask.Has(bit);
}

void CAI_Schedule::SetTaskList(const AI_ScheduleTask *pTasks, int count)
{
	// A negative count gives an empty list. The old array is freed, so pointers from an earlier
	// GetTask become invalid.
	m_iNumTasks = count > 0 ? count : 0;
	m_pTaskList = std::make_unique<AI_ScheduleTask[]>(static_cast<size_t>(m_iNumTasks));
	for (int i = 0; i < m_iNumTasks; ++i)
		m_pTaskList[static_cast<size_t>(i)] = pTasks[i];
}

void CAI_Schedule::AddInterrupt(int globalConditionId)
{
	const int bit = globalConditionId - AI_GLOBAL_ID_BASE;
	// Ids outside the mask are ignored without a message here; the parser refuses them before
	// calling.
	if (bit >= 0 && bit < AI_MAX_CONDITIONS)
		m_InterruptMask.Set(bit);
}
