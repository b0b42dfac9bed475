// CEntityMaterialProxy: the base of the proxies that read the entity being
// drawn: a bind whose renderable is a client entity calls OnBindEntity with
// it; a bind of nothing, or of a renderable that is no entity, does nothing.
#pragma once

#include "interfaces/imaterialproxy.h"

class C_BaseEntity;

class CEntityMaterialProxy : public IMaterialProxy
{
public:
	void OnBind(void *pBindData) override;
	void Release() override { delete this; }
	virtual void OnBindEntity(C_BaseEntity *pEntity) = 0;
};

// The client entity of a proxy's bind data (a client renderable); null for
// none or a renderable that is no entity.
C_BaseEntity *BindDataEntity(void *pBindData);
