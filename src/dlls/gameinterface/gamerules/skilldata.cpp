// The skill level and the skill data: "skill" says which level to apply and
// "skill.cfg" (run through the engine's console once per game) sets the
// skill-dependent variables.
#include "dlls/gameinterface/gamerules/gamerules.h"

#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/voicegamemgr.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>

namespace
{
ConVar skill("skill", "0");

// 1 .. 3 once set; 0 before.
int g_iSkillLevel = 0;

// The global state that marks the skill data as run for this game.
constexpr const char *SKILL_DATA_STATE = "skill.cfg";
} // namespace

int CGameRules::GetSkillLevel()
{
	return g_iSkillLevel;
}

void CGameRules::SetSkillLevel(int level)
{
	int clamped = std::clamp(level, 1, 3);
	int previous = g_iSkillLevel;
	g_iSkillLevel = clamped;
	if (clamped != previous)
		OnSkillLevelChanged(clamped);
}

void CGameRules::RefreshSkillData(bool forceUpdate)
{
	if (!forceUpdate && GlobalEntity_GetIndex(SKILL_DATA_STATE) >= 0)
		return;
	const char *pszMapName = g_pFrameState && g_pFrameState->m_pszMapName ? g_pFrameState->m_pszMapName : "";
	GlobalEntity_Add(SKILL_DATA_STATE, pszMapName, GLOBAL_ON);
	SetSkillLevel(skill.GetInt());
	if (!g_pEngineServer)
		return;
	g_pEngineServer->ServerCommand("exec skill.cfg\n");
	g_pEngineServer->ServerExecute();
}

void CGameRules::SharedThinkStep()
{
	g_VoiceGameMgr.Update(g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0);
	SetSkillLevel(skill.GetInt());
}
