// The proxies that store a value of the bound entity into "resultVar":
// "Health" (its health fraction times "scale"), "EntitySpeed" (the length of
// its velocity) and "EntityRandom" (its proxy random value times "scale").
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/materials/framework/entitymaterialproxy.h"
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "cl_dll/materials/framework/proxyfloatinput.h"
#include "cl_dll/materials/framework/resultproxy.h"

namespace
{
// A result proxy with a "scale" float input (1 unless given).
class CScaledResultProxy : public CResultProxy
{
public:
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		return CResultProxy::Init(pMaterial, pKeyValues) && m_Scale.Init(pMaterial, pKeyValues, "scale", 1.0f);
	}

protected:
	CProxyFloatInput m_Scale;
};

class CProxyHealth final : public CScaledResultProxy
{
public:
	void OnBind(void *pBindData) override
	{
		if (C_BaseEntity *pEntity = BindDataEntity(pBindData))
			StoreFloatResult(pEntity->HealthFraction() * m_Scale.GetFloat());
	}
};

class CEntitySpeedProxy final : public CResultProxy
{
public:
	void OnBind(void *pBindData) override
	{
		if (C_BaseEntity *pEntity = BindDataEntity(pBindData))
			m_pResult->SetFloatValue(pEntity->GetLocalVelocity().Length());
	}
};

class CEntityRandomProxy final : public CScaledResultProxy
{
public:
	void OnBind(void *pBindData) override
	{
		if (C_BaseEntity *pEntity = BindDataEntity(pBindData))
			m_pResult->SetFloatValue(pEntity->GetProxyRandomValue() * m_Scale.GetFloat());
	}
};
} // namespace

PUBLISH_MATERIAL_PROXY(CProxyHealth, "Health");
PUBLISH_MATERIAL_PROXY(CEntitySpeedProxy, "EntitySpeed");
PUBLISH_MATERIAL_PROXY(CEntityRandomProxy, "EntityRandom");
