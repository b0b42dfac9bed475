// The template NPC "npc_newnpc": a framework NPC in a placeholder model with
// one private task, schedule, activity and condition registered by name, kept
// as the starting point for new characters. Everything else it does is the
// NPC base's default behaviour.
#pragma once

#include "dlls/ai/ai_basenpc.h"

class CNewNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CNewNPC, CAI_BaseNPC);
	DATADESC_DECLARE();

	// The class's private ids, continuing the base NPC's local ids.
	enum
	{
		SCHED_MYCUSTOMSCHEDULE = 80,
	};
	enum
	{
		TASK_MYCUSTOMTASK = 138,
	};
	enum
	{
		COND_MYCUSTOMCONDITION = 66,
	};

	CNewNPC();

	void Spawn() override;
	void Precache() override;
	int Classify() override;
	const char *GetSchedulingClassName() override { return "CNewNPC"; }
	bool ClassSchedulesLoaded() override { return LoadClassSchedules(); }
	// The squad slot's name through the class's squad-slot id space.
	const char *GetSquadSlotName(int slot) override;
	// The class's ids are set up for the level when first asked for.
	CAI_ClassIdSpaces *GetClassIdSpaces() override
	{
		LoadClassSchedules();
		return &ClassIdSpaces();
	}

	// Registers the class's ids once per schedule-library generation; false
	// while the base NPC's schedules are not there yet (no level).
	static bool LoadClassSchedules();
	static CAI_ClassIdSpaces &ClassIdSpaces();
	// The activity number the class's private activity took; -1 before its
	// registration or when the registry refused it.
	static int MyCustomActivity();
};
