// CMaterialModifyProxy ("MaterialModify"): while its material is drawn for
// an entity, the material modify controls among the entity's children that
// name this material set their variable from their value text, in the order
// of the children (the last one wins). An empty value, or a variable the
// material does not have, writes nothing.
#include "cl_dll/materials/framework/entitymaterialproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/materialvarlookup.h"
#include "cl_dll/materials/modify/c_materialmodifycontrol.h"
#include "interfaces/iqmaterialsystem.h"

namespace
{
class CMaterialModifyProxy final : public CEntityMaterialProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *) override
	{
		m_pMaterial = pMaterial;
		return true;
	}
	void OnBindEntity(C_BaseEntity *pEntity) override
	{
		for (C_BaseEntity *pChild = pEntity->FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
		{
			auto *pControl = dynamic_cast<C_MaterialModifyControl *>(pChild);
			if (pControl && pControl->GetMaterial() == m_pMaterial)
				Apply(*pControl);
		}
	}

private:
	void Apply(const C_MaterialModifyControl &control)
	{
		const char *pszValue = control.GetMaterialVarValue();
		IQMaterialVar *pVar = FindMaterialVar(m_pMaterial, control.GetMaterialVar(), false);
		if (pVar && pszValue[0])
			pVar->SetStringValue(pszValue);
	}

	IQMaterial *m_pMaterial = nullptr;
};
} // namespace

PUBLISH_MATERIAL_PROXY(CMaterialModifyProxy, "MaterialModify");
