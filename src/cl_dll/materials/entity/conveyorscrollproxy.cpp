// CConveyorMaterialProxy ("ConveyorScroll"): a conveyor's belt texture moving
// with the belt: "textureScrollVar" scrolled along s by the bound conveyor's
// speed (128 units a second move one texture width), kept within one repeat,
// as a translation matrix or as a vector.
#include "cl_dll/clientworld/c_funcconveyor.h"
#include "cl_dll/materials/framework/entitymaterialproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "cl_dll/materials/framework/proxyclock.h"
#include "cl_dll/materials/framework/proxymatrix.h"
#include "cl_dll/materials/framework/proxynumbers.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cmath>

namespace conveyorscroll
{
// Belt units a second that move the texture one whole repeat.
constexpr float UNITS_PER_REPEAT = 128.0f;

// The offset within one repeat, in [0, 1) (0 for offsets too large to keep a
// fraction).
float WrappedOffset(float flOffset)
{
	if (flOffset < 0.0f)
		flOffset = FractionOf(flOffset) + 1.0f;
	return FractionOf(flOffset);
}
} // namespace conveyorscroll

class CConveyorMaterialProxy final : public IMaterialProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		const char *pszVar = pKeyValues ? pKeyValues->GetString("textureScrollVar", nullptr) : nullptr;
		if (!pszVar)
			return false;
		m_pTextureScrollVar = FindMaterialVar(pMaterial, pszVar, false);
		return m_pTextureScrollVar != nullptr;
	}
	void OnBind(void *pBindData) override
	{
		auto *pConveyor = dynamic_cast<C_FuncConveyor *>(BindDataEntity(pBindData));
		if (!pConveyor || !m_pTextureScrollVar)
			return;
		// A forward belt runs toward negative s (180 degrees), a backward one
		// toward positive s (0 degrees); neither moves along t.
		const float flSpeed = pConveyor->GetConveyorSpeed();
		const float flDistance = std::fabs(flSpeed) / conveyorscroll::UNITS_PER_REPEAT * ProxyCurrentTime();
		const float s = conveyorscroll::WrappedOffset(flSpeed >= 0.0f ? -flDistance : flDistance);
		const float u = 0.0f;
		if (m_pTextureScrollVar->GetType() == MATERIAL_VAR_TYPE_MATRIX)
			StoreMatrix(m_pTextureScrollVar, TextureTranslationMatrix(s, u, 0.0f));
		else
			m_pTextureScrollVar->SetVecValue(s, u, 0.0f);
	}
	void Release() override { delete this; }

private:
	IQMaterialVar *m_pTextureScrollVar = nullptr;
};

PUBLISH_MATERIAL_PROXY(CConveyorMaterialProxy, "ConveyorScroll");
