// CEngineEffects: the host's "QEngineEffects001". Lights are handed out by key
// from a fixed number of slots and recorded; nothing is lit headlessly. Decals
// shot at brush models are recorded with the model and the position.
#include "engine/services/modelinfo.h"
#include "engine/services/standincalls.h"
#include "interfaces/iqengineeffects.h"
#include "ostrum1/interface/interface.h"
#include "qstdlib/strtools.h"

#include <array>

namespace
{
constexpr const char *EFFECTS_SERVICE = QENGINEEFFECTS_INTERFACE_VERSION;

class CEngineEffects final : public IQEngineEffects
{
public:
	int AllocDynamicLight(int nKey, const Vector &, float, float) override
	{
		StandInCalls().RecordNumbers(EFFECTS_SERVICE, "AllocDynamicLight", "key %d", nKey);
		int nFree = -1;
		for (int i = 0; i < MAX_LIGHTS; ++i)
		{
			if (m_Keys[i] == nKey)
				return i;
			if (nFree < 0 && m_Keys[i] == NO_KEY)
				nFree = i;
		}
		if (nFree >= 0)
			m_Keys[nFree] = nKey;
		return nFree;
	}
	void ClearDynamicLights() override
	{
		StandInCalls().Record(EFFECTS_SERVICE, "ClearDynamicLights");
		m_Keys.fill(NO_KEY);
	}

	void DecalShoot(int nDecalIndex, int nEntityIndex, const modeldata_t *pModel, const Vector &, const QAngle &,
					const Vector &position) override
	{
		char detail[192];
		Q_snprintf(detail, sizeof(detail), "decal %d entity %d model %s at %.1f %.1f %.1f", nDecalIndex, nEntityIndex,
				   ModelInfo().GetModelName(pModel), position.x, position.y, position.z);
		StandInCalls().Record(EFFECTS_SERVICE, "DecalShoot", detail);
	}

private:
	static constexpr int MAX_LIGHTS = 32;
	static constexpr int NO_KEY = -1;
	std::array<int, MAX_LIGHTS> m_Keys = [] {
		std::array<int, MAX_LIGHTS> keys;
		keys.fill(NO_KEY);
		return keys;
	}();
};
} // namespace

PUBLISH_INTERFACE(CEngineEffects, IQEngineEffects, QENGINEEFFECTS_INTERFACE_VERSION);
