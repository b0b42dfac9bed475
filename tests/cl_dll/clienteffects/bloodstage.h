// What the client's blood tests share: the engine's console as blood looks it
// up (the two violence switches, on until a test turns them off, and the client
// library's "g_Language", installed for the console's life), and the blood
// splashes dispatched so far.
#pragma once

#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/effectdispatch.h"
#include "interfaces/iqenginecvar.h"
#include "ostrum1/convar/convar.h"

#include <strings.h>
#include <vector>

namespace bloodtest
{
class CBloodConsole final : public IQEngineCvar
{
public:
	CBloodConsole() : m_pSaved(g_pCVar), m_pLanguage(static_cast<ConVar *>(ConCommandBase::FindCommand("g_Language")))
	{
		g_pCVar = this;
	}
	~CBloodConsole()
	{
		if (m_pLanguage)
			m_pLanguage->SetValue("0");
		g_pCVar = m_pSaved;
	}
	CBloodConsole(const CBloodConsole &) = delete;
	CBloodConsole &operator=(const CBloodConsole &) = delete;

	void RegisterConCommandBase(ConCommandBase *) override {}
	const char *GetHeldValue(const char *) const override { return nullptr; }
	ConVar *FindVar(const char *pszName) const override
	{
		for (ConVar *pVar : {&m_HumanBlood, &m_AlienBlood, m_pLanguage})
		{
			if (pVar && strcasecmp(pVar->GetName(), pszName) == 0)
				return pVar;
		}
		return nullptr;
	}

	mutable ConVar m_HumanBlood{"violence_hblood", "1", FCVAR_UNLISTED};
	mutable ConVar m_AlienBlood{"violence_ablood", "1", FCVAR_UNLISTED};

private:
	IQEngineCvar *m_pSaved;
	ConVar *m_pLanguage;
};

// The records of the "bloodimpact" effects dispatched so far, oldest first.
inline std::vector<CEffectData> DispatchedBloodImpacts()
{
	std::vector<CEffectData> impacts;
	for (const dispatchedeffect_t &effect : DispatchedEffects())
	{
		if (effect.m_strName == "bloodimpact")
			impacts.push_back(effect.m_data);
	}
	return impacts;
}
} // namespace bloodtest
