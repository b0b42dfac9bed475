// CMaterialModifyControl ("material_modify_control"): sends a material name,
// a material variable and its value, which the client sets on the materials
// of the entity's parent. It is sent only with its parent.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

struct inputparams_t;

class CMaterialModifyControl : public CBaseEntity
{
public:
	CLASS_ALIASES(CMaterialModifyControl, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	static constexpr int MATERIAL_MODIFY_STRING_SIZE = 255;

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Spawn() override;
	int Restore(class IRestore &restore) override;
	int ObjectCaps() override;
	int UpdateTransmitState() override;
	// What the parent answers; never without a parent.
	int ShouldTransmit(const CTransmitSelection &info) override;

	// Keeps at most 254 characters of the text.
	void SetMaterialVarValue(const char *pszValue);
	void InputSetMaterialVar(inputparams_t &params);
	void InputSetMaterialVarToCurrentTime(inputparams_t &params);

	char m_szMaterialName[MATERIAL_MODIFY_STRING_SIZE] = {};
	char m_szMaterialVar[MATERIAL_MODIFY_STRING_SIZE] = {};
	char m_szMaterialVarValue[MATERIAL_MODIFY_STRING_SIZE] = {};
};
