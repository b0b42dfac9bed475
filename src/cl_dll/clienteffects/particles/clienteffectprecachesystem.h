// The client effects' materials, which no entity precaches. Each effect file
// declares one registration listing its materials; every registration joins
// the precache system when the library loads, and the system has each hold
// its materials from level start to level end.
#pragma once

#include "game_shared/gamesystem.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

class CClientEffect
{
public:
	// Joins the precache system.
	CClientEffect();
	virtual ~CClientEffect() = default;
	CClientEffect(const CClientEffect &) = delete;
	CClientEffect &operator=(const CClientEffect &) = delete;

	// Raises the references of the materials with bPrecache, lowers them without.
	virtual void Cache(bool bPrecache) = 0;
};

// A registration of a fixed list of material names.
class CClientEffectMaterials : public CClientEffect
{
public:
	CClientEffectMaterials(std::initializer_list<const char *> materials) : m_Materials(materials) {}
	// Each material in list order, found in "ClientEffect textures"; a missing
	// one is reported by the material system and skipped.
	void Cache(bool bPrecache) override;

private:
	std::vector<const char *> m_Materials;
};

class CClientEffectPrecacheSystem final : public CBaseGameSystem
{
public:
	void Register(CClientEffect *pEffect) { m_Effects.push_back(pEffect); }
	void Shutdown() override { m_Effects.clear(); }
	void LevelInitPreEntity() override;
	void LevelShutdownPostEntity() override;
	int GetRegistrationCount() const { return static_cast<int>(m_Effects.size()); }
	// The registration of the index, in the order they joined.
	CClientEffect *GetRegistration(int nIndex) const { return m_Effects[static_cast<size_t>(nIndex)]; }

private:
	std::vector<CClientEffect *> m_Effects;
};

// Made on first use, so that registrations in any order find it.
CClientEffectPrecacheSystem &GetClientEffectPrecacheSystem();
