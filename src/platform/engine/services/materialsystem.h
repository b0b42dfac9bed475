// CMaterialSystem: the host's "QMaterialSystem076". Nothing is drawn
// headlessly, but materials are found as a renderer would find them: a name
// has a material when the game directory holds materials/NAME.qmt, otherwise
// the search gives the one error material. Each material is made once and
// kept for the rest of the run, with the references the client holds on it.
#pragma once

#include "interfaces/iqmaterialsystem.h"

#include <map>
#include <memory>
#include <string>

class IQFileSystem;

class CMaterialSystem final : public IQMaterialSystem
{
public:
	// The name of the error material.
	static constexpr const char *ERROR_MATERIAL_NAME = "__error";

	CMaterialSystem();
	~CMaterialSystem();

	IQMaterial *FindMaterial(const char *pszName, const char *pszTextureGroup, bool bComplain = true) override;
	void *QueryInterface(const char *pszVersion) override;

	// The file system whose materials/ holds the material files (null: none).
	void SetFileSystem(IQFileSystem *pFileSystem) { m_pFileSystem = pFileSystem; }
	IQMaterial *ErrorMaterial() const;

private:
	class CMaterial;

	IQFileSystem *m_pFileSystem = nullptr;
	std::unique_ptr<CMaterial> m_pErrorMaterial;
	// Found materials by their name without ".qmt", as first asked for.
	std::map<std::string, std::unique_ptr<CMaterial>> m_Materials;
};

CMaterialSystem &MaterialSystem();
