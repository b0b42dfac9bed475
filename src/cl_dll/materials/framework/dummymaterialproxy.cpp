// CDummyMaterialProxy ("Dummy"): a proxy that changes nothing and says, in
// developer messages, when it is made, set up, bound and destroyed.
#include "cl_dll/materials/framework/materialproxyregistration.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum0/dbg.h"

namespace
{
class CDummyMaterialProxy final : public IMaterialProxy
{
public:
	CDummyMaterialProxy() { DevMsg(1, "CDummyMaterialProxy::CDummyMaterialProxy()\n"); }
	~CDummyMaterialProxy() override { DevMsg(1, "CDummyMaterialProxy::~CDummyMaterialProxy()\n"); }
	bool Init(IQMaterial *pMaterial, KeyValues *) override
	{
		DevMsg(1, "CDummyMaterialProxy::Init( material = \"%s\" )\n", pMaterial->GetName());
		return true;
	}
	void OnBind(void *pBindData) override { DevMsg(1, "CDummyMaterialProxy::OnBind( %p )\n", pBindData); }
	void Release() override { delete this; }
};
} // namespace

PUBLISH_MATERIAL_PROXY(CDummyMaterialProxy, "Dummy");
