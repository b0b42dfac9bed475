/*
 * Turns a bind's untyped pointer into a client entity in two steps, renderable to unknown to
 * entity, and forwards it when neither step gives null.
 */
#include "cl_dll/materials/framework/entitymaterialproxy.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "interfaces/iclientrenderable.h"

C_BaseEntity *BindDataEntity(void *pBindData)
{
	if (!pBindData)
		return nullptr;
	// The cast is unchecked, so the bind data must really point to an IClientRenderable.
	IClientUnknown *pUnknown = static_cast<IClientRenderable *>(pBindData)->GetIClientUnknown();
	return pUnknown ? pUnknown->GetBaseEntity() : nullptr;
}

void CEntityMaterialProxy::OnBind(void *pBindData)
{
	if (C_BaseEntity *pEntity = BindDataEntity(pBindData))
		OnBindEntity(pEntity);
}
