// CEmptyProxy ("Empty"): a proxy that works with any material and does nothing.
#include "cl_dll/materials/framework/materialproxyregistration.h"

namespace
{
class CEmptyProxy final : public IMaterialProxy
{
public:
	bool Init(IQMaterial *, KeyValues *) override { return true; }
	void OnBind(void *) override {}
	void Release() override { delete this; }
};
} // namespace

PUBLISH_MATERIAL_PROXY(CEmptyProxy, "Empty");
