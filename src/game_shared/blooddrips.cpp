/*
 * Decides whether a hit's blood may show and plays it as sparks and smoke or as a splash effect.
 * PlayBloodDrips first asks the violence settings, then adjusts colour and amount, and only then
 * picks machine drips or UTIL_BloodImpact. The settings are looked up by name on each call, so a
 * changed value applies to the next hit.
 */
#include "game_shared/blooddrips.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#else
#include "dlls/entities/util/engineservices.h"
#endif
#include "game_shared/bloodcolors.h"
#include "game_shared/effectdispatch.h"
#include "game_shared/effects/ieffects.h"
#include "interfaces/iqenginecvar.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <climits>

namespace
{
constexpr int MULTIPLAYER_BLOOD_SCALE = 5;

const ConVar *NamedVariable(const char *pszName)
{
	// Null without a console variable interface, which VariableIsOn treats as off, so blood stays
	// hidden.
	return g_pCVar ? g_pCVar->FindVar(pszName) : nullptr;
}

bool VariableIsOn(const char *pszName)
{
	const ConVar *pVar = NamedVariable(pszName);
	return pVar && pVar->GetInt() != 0;
}

int ShownAmount(int amount, bool bMultiplayer)
{
	// Multiplies in 64 bits so a huge amount cannot overflow before the clamp. In multiplayer 60
	// becomes 300 and is cut to 255; in single player it stays 60.
	const long long scaled = bMultiplayer ? amount * static_cast<long long>(MULTIPLAYER_BLOOD_SCALE) : amount;
	return static_cast<int>(std::clamp<long long>(scaled, INT_MIN, MAX_BLOOD_AMOUNT));
}

void PlayMachineDrips(IEffects *pEffects, int smokeModelIndex, const Vector &origin)
{
	if (pEffects)
		pEffects->Sparks(origin, 1, 1, nullptr);
	// A draw below 1 out of 0..2 skips the smoke; the draws happen even without an effects
	// interface.
	if (EngineRandomFloat(0.0f, 2.0f) < 1.0f)
		return;
	const float scale = static_cast<float>(EngineRandomInt(10, 15));
	if (pEffects)
		pEffects->Smoke(origin, smokeModelIndex, scale, 10.0f);
}
} // namespace

bool UTIL_ShouldShowBlood(int bloodColor)
{
	if (bloodColor == DONT_BLEED)
		return false;
	return VariableIsOn(bloodColor == BLOOD_COLOR_RED ? "violence_hblood" : "violence_ablood");
}

const char *BloodDecalName(int bloodColor)
{
	return bloodColor == BLOOD_COLOR_RED ? "Blood" : "YellowBlood";
}

void UTIL_BloodImpact(const Vector &origin, const Vector &normal, int bloodColor, int amount)
{
	CEffectData data;
	data.m_vOrigin = origin;
	data.m_vNormal = normal;
	data.m_flScale = static_cast<float>(amount);
	data.m_nColor = static_cast<unsigned char>(bloodColor);
	DispatchEffect("bloodimpact", data);
}

void PlayBloodDrips(const blooddripservices_t &services, const Vector &origin, const Vector &direction,
					int bloodColor, int amount)
{
	if (!UTIL_ShouldShowBlood(bloodColor) || amount == 0)
		return;
	// "g_Language" 1, the German game, shows no red blood.
	const ConVar *pLanguage = NamedVariable("g_Language");
	// Comes after the visibility check, so red is still judged by "violence_hblood"; colour 0
	// would have been judged by "violence_ablood".
	if (pLanguage && pLanguage->GetInt() == 1 && bloodColor == BLOOD_COLOR_RED)
		bloodColor = 0;
	amount = ShownAmount(amount, services.m_bMultiplayer);
	if (bloodColor == BLOOD_COLOR_MECH)
	{
		PlayMachineDrips(services.m_pEffects, services.m_nSmokeModelIndex, origin);
		return;
	}
	UTIL_BloodImpact(origin, direction, bloodColor, amount);
}
