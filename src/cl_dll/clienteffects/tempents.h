// CTempEnts: the client's temporary entities (debris, shells, sprites a
// temporary-entity message makes). No receiver makes any yet, so this first
// form holds none and counts the calls it gets.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <string>
#include <vector>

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

	// Muzzle flashes, shells and sparks: none is drawn headlessly, each is kept
	// as a record of what was asked (past the cap the older half goes).
	void MuzzleFlashAt(const Vector &origin, const QAngle &angles, int type, int entityIndex, bool bFirstPerson);
	void MuzzleFlashOnAttachment(int type, int entityIndex, int attachment, bool bFirstPerson);
	void EjectShell(const Vector &origin, const QAngle &angles, const QAngle &entityAngles, int type);
	void SparkBurst(const Vector &origin, int magnitude, int trailLength, const Vector &direction);

	struct EffectRecord_t
	{
		std::string m_Kind;
		Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
		int m_nType = 0;
		int m_nEntity = 0;
		int m_nAttachment = 0;
		bool m_bFirstPerson = false;
	};
	const std::vector<EffectRecord_t> &Effects() const { return m_Effects; }
	void ClearEffectRecords() { m_Effects.clear(); }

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
	std::vector<EffectRecord_t> m_Effects;
};

CTempEnts &TempEnts();
