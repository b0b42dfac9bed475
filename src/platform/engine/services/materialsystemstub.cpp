// CMaterialSystemStub: the host's "QMaterialSystemStub001", a material system
// of its own that finds materials and textures in the game's files as the real
// one does, but whose materials shade no draw.
#include "engine/services/materialsystem.h"
#include "interfaces/iqmaterialsystemstub.h"
#include "ostrum1/interface/interface.h"

namespace
{
class CMaterialSystemStub final : public IQMaterialSystemStub
{
public:
	IQMaterial *FindMaterial(const char *pszName, const char *pszTextureGroup, bool bComplain) override
	{
		return Materials().FindMaterial(pszName, pszTextureGroup, bComplain);
	}
	IQTexture *FindTexture(const char *pszName, const char *pszTextureGroup, bool bComplain) override
	{
		return Materials().FindTexture(pszName, pszTextureGroup, bComplain);
	}
	void *QueryInterface(const char *pszVersion) override
	{
		return m_pReal ? m_pReal->QueryInterface(pszVersion) : MaterialSystem().QueryInterface(pszVersion);
	}
	IQMatRenderContext *GetRenderContext() override
	{
		return m_pReal ? m_pReal->GetRenderContext() : MaterialSystem().GetRenderContext();
	}
	void SetRealMaterialSystem(IQMaterialSystem *pMaterialSystem) override { m_pReal = pMaterialSystem; }
	bool StandsIn() const { return m_pReal != nullptr; }

private:
	// The materials, read from the files the host's material system reads.
	CMaterialSystem &Materials()
	{
		m_Materials.SetFileSystem(MaterialSystem().FileSystem());
		return m_Materials;
	}

	CMaterialSystem m_Materials{true};
	IQMaterialSystem *m_pReal = nullptr;
};

CMaterialSystemStub g_MaterialSystemStub;
} // namespace

PUBLISH_INTERFACE_OBJECT(CMaterialSystemStub, IQMaterialSystemStub, QMATERIALSYSTEMSTUB_INTERFACE_VERSION,
						 g_MaterialSystemStub);

bool IsMaterialStubStandingIn()
{
	return g_MaterialSystemStub.StandsIn();
}
