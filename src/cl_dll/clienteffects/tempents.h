// CTempEnts: the client's temporary entities (debris, shells, sprites a
// temporary-entity message makes). No receiver makes any yet, so this first
// form holds none and counts the calls it gets.
#pragma once

class CTempEnts
{
public:
	// Precaches what every temporary-entity receiver needs.
	void PrecacheTempEnts();
	void LevelInit();
	void LevelShutdown();
	void Update();
	// Deletes every dynamic temporary entity.
	void Clear();
	// Deletes the ones that ask to be destroyed.
	void CullDying();

	struct Calls_t
	{
		int m_nPrecache = 0;
		int m_nLevelInit = 0;
		int m_nLevelShutdown = 0;
		int m_nUpdate = 0;
		int m_nClear = 0;
		int m_nCullDying = 0;
	};
	const Calls_t &Calls() const { return m_Calls; }

private:
	Calls_t m_Calls;
};

CTempEnts &TempEnts();
