// CTextureScrollMaterialProxy ("TextureScroll"): texture coordinates moving
// at "textureScrollRate" along "textureScrollAngle" degrees, kept within one
// repeat, into "textureScrollVar" as a translation matrix or as a vector.
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "cl_dll/materials/framework/proxyclock.h"
#include "cl_dll/materials/framework/proxyfloatinput.h"
#include "cl_dll/materials/framework/proxymatrix.h"
#include "cl_dll/materials/framework/proxynumbers.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cmath>
#include <numbers>

namespace
{
// Init resolves the output variable and the two inputs once. Each bind then works out the offset
// afresh from the clock, so no scroll position is carried from frame to frame. The output's type
// is read at each bind and picks the matrix or the vector form.
class CTextureScrollMaterialProxy final : public IMaterialProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		m_pScrollVar = FindMaterialVar(pMaterial, pKeyValues->GetString("textureScrollVar", ""), false);
		if (!m_pScrollVar)
			return false;
		m_Rate.Init(pMaterial, pKeyValues, "textureScrollRate", 1.0f);
		m_Angle.Init(pMaterial, pKeyValues, "textureScrollAngle", 0.0f);
		return true;
	}
	void OnBind(void *) override
	{
		// At angle 0, rate 0.5 and time 3 the distance is 1.5, so s becomes 0.5 and u stays 0.
		const float flRadians = m_Angle.GetFloat() * std::numbers::pi_v<float> / 180.0f;
		const float flDistance = ProxyCurrentTime() * m_Rate.GetFloat();
		// A repeating texture looks the same after a whole unit, so only the fraction is stored
		// and the coordinates don't grow with time.
		const float s = FractionOf(std::cos(flRadians) * flDistance);
		const float u = FractionOf(std::sin(flRadians) * flDistance);
		if (m_pScrollVar->GetType() == MATERIAL_VAR_TYPE_MATRIX)
			StoreMatrix(m_pScrollVar, TextureTranslationMatrix(s, u, 0.0f));
		else
			m_pScrollVar->SetVecValue(s, u, 0.0f);
	}
	void Release() override { delete this; }

private:
	IQMaterialVar *m_pScrollVar = nullptr;
	CProxyFloatInput m_Rate;
	CProxyFloatInput m_Angle;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CTextureScrollMaterialProxy, "TextureScroll");
