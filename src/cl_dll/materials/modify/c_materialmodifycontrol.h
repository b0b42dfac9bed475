// C_MaterialModifyControl: the client's mirror of a material modify control
// (network class "CMaterialModifyControl"), an invisible child of a model's
// entity that names a material, one of its variables and the value the
// server wants in it. It finds the material when it arrives; the
// "MaterialModify" proxy of that material writes the value while drawing the
// parent. It is never drawn.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class IQMaterial;

class C_MaterialModifyControl : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_MaterialModifyControl, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	static constexpr int MATERIAL_MODIFY_STRING_SIZE = 255;

	const char *GetClientClassName() override { return "C_MaterialModifyControl"; }
	bool ShouldDraw() override { return false; }
	// On creation, finds the material named (in "Other textures"); a name of
	// no material leaves the control without one. Later names are not followed.
	void OnDataChanged(DataUpdateType_t updateType) override;

	// The material found for m_szMaterialName; null for none.
	IQMaterial *GetMaterial() const { return m_pMaterial; }
	const char *GetMaterialVar() const { return m_szMaterialVar; }
	const char *GetMaterialVarValue() const { return m_szMaterialVarValue; }

	char m_szMaterialName[MATERIAL_MODIFY_STRING_SIZE] = {};
	char m_szMaterialVar[MATERIAL_MODIFY_STRING_SIZE] = {};
	char m_szMaterialVarValue[MATERIAL_MODIFY_STRING_SIZE] = {};

private:
	IQMaterial *m_pMaterial = nullptr;
};
