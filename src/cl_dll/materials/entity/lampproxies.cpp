// The lamp proxies, which fade "$alpha" with the angle the lamp is seen
// from: "lampbeam" shows the beam seen level (1 - |d.z|), "lamphalo" the halo
// seen from above or below (0 under |d.z| 0.25, then rising, full from about
// 0.99), d being the direction from the current view to the entity.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/materials/framework/entitymaterialproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float HALO_START = 0.25f;
constexpr float HALO_RISE = 1.35f;

// |d.z| of the unit direction from the current view to the entity.
float ViewSteepness(const C_BaseEntity &entity)
{
	Vector direction = entity.GetAbsOrigin() - CurrentViewOrigin();
	VectorNormalize(direction);
	return std::fabs(direction.z);
}

// The lamps' shared set-up: "$alpha", with complaints.
class CLampProxy : public CEntityMaterialProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *) override
	{
		m_pAlpha = FindWrittenMaterialVar(pMaterial, "$alpha", true);
		return m_pAlpha != nullptr;
	}

protected:
	IQMaterialVar *m_pAlpha = nullptr;
};

class CLampBeamProxy final : public CLampProxy
{
	void OnBindEntity(C_BaseEntity *pEntity) override { m_pAlpha->SetFloatValue(1.0f - ViewSteepness(*pEntity)); }
};

class CLampHaloProxy final : public CLampProxy
{
	void OnBindEntity(C_BaseEntity *pEntity) override
	{
		const float flSteepness = ViewSteepness(*pEntity);
		m_pAlpha->SetFloatValue(flSteepness < HALO_START ? 0.0f
														 : std::min((flSteepness - HALO_START) * HALO_RISE, 1.0f));
	}
};
} // namespace

PUBLISH_MATERIAL_PROXY(CLampBeamProxy, "lampbeam");
PUBLISH_MATERIAL_PROXY(CLampHaloProxy, "lamphalo");
