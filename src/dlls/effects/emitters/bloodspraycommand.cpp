// The cheat command "bloodspray": a full blood spray in front of every entity
// of the given name or class.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/bloodcolors.h"
#include "game_shared/effectdata.h"
#include "game_shared/effectdispatch.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"

namespace
{
constexpr float BLOODSPRAY_COMMAND_OFFSET = 4.0f;
constexpr int BLOODSPRAY_COMMAND_FLAGS = 255;
constexpr float BLOODSPRAY_COMMAND_SCALE = 4.0f;

void BloodSprayAt(CBaseEntity *pEntity)
{
	Vector forward;
	AnglesToForward(pEntity->GetAbsAngles(), forward);
	// Halfway between centre and eyes: heights of 36 and 64 give 50.
	const Vector middle = (pEntity->WorldSpaceCenter() + pEntity->EyePosition()) * 0.5f;
	CEffectData data;
	data.m_vOrigin = middle + forward * BLOODSPRAY_COMMAND_OFFSET;
	data.m_vNormal = forward;
	// Sets the low eight bits, among them the bits 1, 2 and 4 that env_blood uses for drops, gore
	// and cloud.
	data.m_fFlags = BLOODSPRAY_COMMAND_FLAGS;
	data.m_flScale = BLOODSPRAY_COMMAND_SCALE;
	data.m_nColor = BLOOD_COLOR_RED;
	DispatchEffect("bloodspray", data);
}

void BloodSprayCommand()
{
	const char *pszName = g_pEngineServer->CommandArg(1);
	// Without an argument there is nothing to search for, so the command does nothing.
	if (!pszName || !pszName[0])
		return;
	// Null starts the search at the beginning; each later search resumes after the entity just
	// sprayed, so every match gets one spray until null ends the loop.
	for (CBaseEntity *pEntity = gEntList.FindEntityGeneric(nullptr, pszName); pEntity;
		 pEntity = gEntList.FindEntityGeneric(pEntity, pszName))
		BloodSprayAt(pEntity);
}

ConCommand g_BloodSprayCommand("bloodspray", BloodSprayCommand, "blood", FCVAR_CHEAT);
} // namespace
