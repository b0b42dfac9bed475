// CMaterialSystem: the host's "QMaterialSystem076". A name has a material when
// the game directory holds materials/NAME.qmt that reads as a material file,
// and a texture when it holds materials/NAME.png, or, in the render targets'
// group or starting "_rt_", when the render context (CMatRenderContext) has a
// render target of that name; otherwise the search gives
// the one error material (or error texture), with one warning per name (at
// the first search that asks for complaints). Each
// material and texture is made once and kept for the rest of the run, with the
// references the client holds on it; a material's proxies come from the client
// library's factory and are released at each level change.
#pragma once

#include "engine/services/material/material.h"
#include "engine/services/material/texture.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/interface/interface.h"
#include "qstdlib/caseinsensitiveless.h"

#include <map>
#include <memory>
#include <set>
#include <string>

class IQFileSystem;

class CMaterialSystem final : public IQMaterialSystem
{
public:
	// The name of the error material and of the error texture.
	static constexpr const char *ERROR_MATERIAL_NAME = "__error";

	// bDrawsNothing: a material system whose materials shade no draw (the stub's).
	explicit CMaterialSystem(bool bDrawsNothing = false);
	~CMaterialSystem();
	CMaterialSystem(const CMaterialSystem &) = delete;
	CMaterialSystem &operator=(const CMaterialSystem &) = delete;

	IQMaterial *FindMaterial(const char *pszName, const char *pszTextureGroup, bool bComplain = true) override;
	IQTexture *FindTexture(const char *pszName, const char *pszTextureGroup, bool bComplain = true) override;
	void *QueryInterface(const char *pszVersion) override;
	IQMatRenderContext *GetRenderContext() override;

	// The file system whose materials/ holds the material files (null: none).
	// A change forgets the names that had no material or texture (the new
	// game directory may hold them) and their warnings.
	void SetFileSystem(IQFileSystem *pFileSystem);
	IQFileSystem *FileSystem() const { return m_pFileSystem; }
	// The client library's factory the proxies come from (null: none). A
	// change releases the proxies made by the factory before.
	void SetClientFactory(InterfaceFactory factory);
	InterfaceFactory ClientFactory() const { return m_ClientFactory; }
	// Releases every material's proxies (a level change, the client leaving).
	void ReleaseProxies();
	bool DrawsNothing() const { return m_bDrawsNothing; }
	// True when a search found materials/NAME.qmt but it did not read as a
	// material file (it got the error material): unlike a name without a
	// file, it is meant to draw with a material.
	bool HasUnreadableFile(const char *pszName) const;

	CMaterial *ErrorMaterial() const { return m_pErrorMaterial.get(); }
	CTexture *ErrorTexture() const { return m_pErrorTexture.get(); }

private:
	// The material of the file at path, or null (warned) when it cannot be read as one.
	std::unique_ptr<CMaterial> LoadMaterial(const std::string &name, const std::string &path,
											const char *pszTextureGroup);
	// The texture of the render target of the name; the error texture (warned
	// once when bComplain) while the render context has no such target.
	IQTexture *FindTargetTexture(const std::string &name, bool bComplain);

	bool m_bDrawsNothing;
	IQFileSystem *m_pFileSystem = nullptr;
	InterfaceFactory m_ClientFactory = nullptr;
	// Textures outlive the materials whose variables hold them.
	std::unique_ptr<CTexture> m_pErrorTexture;
	// Found textures by name without ".png"; null for a name that has none.
	std::map<std::string, std::unique_ptr<CTexture>, CaseInsensitiveLess> m_Textures;
	// Render targets' textures by the target's name.
	std::map<std::string, std::unique_ptr<CTexture>, CaseInsensitiveLess> m_TargetTextures;
	std::unique_ptr<CMaterial> m_pErrorMaterial;
	// Found materials by name without ".qmt"; null for a name that has none.
	std::map<std::string, std::unique_ptr<CMaterial>, CaseInsensitiveLess> m_Materials;
	// Names without a material, or texture, that were warned about.
	std::set<std::string, CaseInsensitiveLess> m_WarnedMaterials;
	std::set<std::string, CaseInsensitiveLess> m_WarnedTextures;
	// Names whose material file did not read.
	std::set<std::string, CaseInsensitiveLess> m_UnreadMaterials;
};

CMaterialSystem &MaterialSystem();
// True while the stub material system stands in for the real one (the
// client's "mat_stub"): the engine's own 3-D drawing draws nothing then.
bool IsMaterialStubStandingIn();
