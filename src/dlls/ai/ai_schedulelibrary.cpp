#include "dlls/ai/ai_schedulelibrary.h"

#include "ostrum0/dbg.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The schedule text split into words.
class CScheduleTextWords
{
public:
	explicit CScheduleTextWords(const char *pszText) : m_pszCursor(pszText ? pszText : "") {}

	// The next word; false at the end of the text.
	bool Next(std::string &word)
	{
		while (*m_pszCursor && std::isspace(static_cast<unsigned char>(*m_pszCursor)))
			++m_pszCursor;
		if (!*m_pszCursor)
			return false;
		const char *pszStart = m_pszCursor;
		while (*m_pszCursor && !std::isspace(static_cast<unsigned char>(*m_pszCursor)))
			++m_pszCursor;
		word.assign(pszStart, m_pszCursor);
		return true;
	}

private:
	const char *m_pszCursor;
};

bool ParseScheduleArgument(const std::string &word, float &value)
{
	errno = 0;
	char *pszEnd = nullptr;
	value = std::strtof(word.c_str(), &pszEnd);
	return pszEnd && *pszEnd == '\0' && pszEnd != word.c_str() && errno == 0 && std::isfinite(value);
}

bool ScheduleTextFault(const char *pszClassName, const char *pszWhat, const std::string &word)
{
	Warning("Schedule text of %s: %s \"%s\"\n", pszClassName, pszWhat, word.c_str());
	return false;
}

enum class EScheduleTextSection
{
	None,
	Tasks,
	Interrupts
};
} // namespace

bool CAI_ScheduleLibrary::LoadSchd(const char *pszClassName, const char *pszText, const CAI_ClassIdSpaces &idSpaces)
{
	CScheduleTextWords words(pszText);
	std::string word;
	CAI_Schedule *pCurrent = nullptr;
	EScheduleTextSection section = EScheduleTextSection::None;
	while (words.Next(word))
	{
		if (word == "Schedule")
		{
			if (!words.Next(word))
				return ScheduleTextFault(pszClassName, "missing schedule name after", "Schedule");
			const int id = idSpaces.m_Schedules.FindGlobal(word.c_str());
			if (id < 0)
				return ScheduleTextFault(pszClassName, "unknown schedule", word);
			std::unique_ptr<CAI_Schedule> &pSlot = m_Schedules[id];
			if (!pSlot)
				pSlot = std::make_unique<CAI_Schedule>();
			*pSlot = CAI_Schedule();
			pSlot->m_iScheduleId = id;
			pSlot->m_Name = word;
			pCurrent = pSlot.get();
			section = EScheduleTextSection::None;
		}
		else if (!pCurrent)
			return ScheduleTextFault(pszClassName, "text before the first schedule:", word);
		else if (word == "Tasks")
			section = EScheduleTextSection::Tasks;
		else if (word == "Interrupts")
			section = EScheduleTextSection::Interrupts;
		else if (section == EScheduleTextSection::Tasks)
		{
			Task_t task;
			task.m_iTask = idSpaces.m_Tasks.FindGlobal(word.c_str());
			if (task.m_iTask < 0)
				return ScheduleTextFault(pszClassName, "unknown task", word);
			std::string argument;
			if (!words.Next(argument) || !ParseScheduleArgument(argument, task.m_flData))
				return ScheduleTextFault(pszClassName, "missing number after task", word);
			pCurrent->m_Tasks.push_back(task);
		}
		else if (section == EScheduleTextSection::Interrupts)
		{
			const int condition = idSpaces.m_Conditions.FindGlobal(word.c_str());
			if (condition < 0 || condition >= AI_MAX_CONDITIONS)
				return ScheduleTextFault(pszClassName, "unknown condition", word);
			pCurrent->m_InterruptMask.set(static_cast<size_t>(condition));
		}
		else
			return ScheduleTextFault(pszClassName, "expected Tasks or Interrupts, found", word);
	}
	return true;
}

const CAI_Schedule *CAI_ScheduleLibrary::Find(int scheduleId) const
{
	const auto it = m_Schedules.find(scheduleId);
	return it == m_Schedules.end() ? nullptr : it->second.get();
}

CAI_ScheduleLibrary &AI_ScheduleLibrary()
{
	static CAI_ScheduleLibrary library;
	return library;
}
