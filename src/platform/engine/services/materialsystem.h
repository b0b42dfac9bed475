// CMaterialSystem: the host's "QMaterialSystem076". Nothing is drawn
// headlessly, but materials are found as a renderer would find them: a name
// has a material when the game directory holds materials/NAME.qmt, otherwise
// the search gives the one error material. Each material is made once and
// kept for the rest of the run, with the references the client holds on it.
#pragma once

#include "interfaces/iqmaterialsystem.h"
#include "qstdlib/caseinsensitiveless.h"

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

	// The variables of the material's file at path, read as key-value text: the
	// values of the shader block's keys; none, with a warning, for a file that
	// cannot be read or whose block is missing or empty.
	std::map<std::string, std::string, CaseInsensitiveLess> ReadVariables(const std::string &name,
																		 const std::string &path) const;

	IQFileSystem *m_pFileSystem = nullptr;
	std::unique_ptr<CMaterial> m_pErrorMaterial;
	// Found materials by their name without ".qmt", as first asked for.
	std::map<std::string, std::unique_ptr<CMaterial>> m_Materials;
};

CMaterialSystem &MaterialSystem();
