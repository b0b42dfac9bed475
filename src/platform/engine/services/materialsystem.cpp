#include "engine/services/materialsystem.h"

#include "engine/level/resourcename.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/caseinsensitiveless.h"

#include <map>
#include <string_view>

namespace
{
constexpr std::string_view MATERIAL_EXTENSION = ".qmt";

// The hardware of a headless host: shader model 9.0, no HDR.
class CHardwareConfig final : public IMaterialSystemHardwareConfig
{
public:
	int GetDXSupportLevel() const override { return 90; }
	bool SupportsHDR() const override { return false; }
	int MaxTextureWidth() const override { return 4096; }
	int MaxTextureHeight() const override { return 4096; }
};

CHardwareConfig g_HardwareConfig;
CMaterialSystem g_MaterialSystem;

std::string WithoutExtension(const char *pszName)
{
	std::string name = pszName;
	if (name.size() >= MATERIAL_EXTENSION.size() &&
		name.compare(name.size() - MATERIAL_EXTENSION.size(), MATERIAL_EXTENSION.size(), MATERIAL_EXTENSION) == 0)
		name.resize(name.size() - MATERIAL_EXTENSION.size());
	return name;
}
} // namespace

PUBLISH_INTERFACE_OBJECT(CMaterialSystem, IQMaterialSystem, QMATERIALSYSTEM_INTERFACE_VERSION,
								  g_MaterialSystem);
PUBLISH_INTERFACE_OBJECT(CHardwareConfig, IMaterialSystemHardwareConfig,
								  MATERIALSYSTEM_HARDWARECONFIG_INTERFACE_VERSION, g_HardwareConfig);

CMaterialSystem &MaterialSystem()
{
	return g_MaterialSystem;
}

class CMaterialSystem::CMaterial final : public IQMaterial
{
public:
	using Variables = std::map<std::string, std::string, CaseInsensitiveLess>;

	CMaterial(std::string name, std::string textureGroup, bool bError, Variables variables = {})
		: m_Name(std::move(name)), m_TextureGroup(std::move(textureGroup)), m_bError(bError),
		  m_Variables(std::move(variables))
	{
	}

	const char *GetName() const override { return m_Name.c_str(); }
	const char *GetTextureGroupName() const override { return m_TextureGroup.c_str(); }
	bool IsErrorMaterial() const override { return m_bError; }
	void IncrementReferenceCount() override { ++m_nReferences; }
	void DecrementReferenceCount() override
	{
		if (m_nReferences > 0)
			--m_nReferences;
		else
			Warning("Material %s: a reference was dropped that was never taken\n", m_Name.c_str());
	}
	int GetReferenceCount() const override { return m_nReferences; }
	const char *GetVariableText(const char *pszName) const override
	{
		if (!pszName)
			return nullptr;
		auto found = m_Variables.find(pszName);
		return found == m_Variables.end() ? nullptr : found->second.c_str();
	}

private:
	std::string m_Name;
	std::string m_TextureGroup;
	bool m_bError;
	// The values the material's file sets in its shader block, by variable name.
	Variables m_Variables;
	int m_nReferences = 0;
};

CMaterialSystem::CMaterialSystem() : m_pErrorMaterial(std::make_unique<CMaterial>(ERROR_MATERIAL_NAME, "", true))
{
}

CMaterialSystem::~CMaterialSystem() = default;

IQMaterial *CMaterialSystem::ErrorMaterial() const
{
	return m_pErrorMaterial.get();
}

IQMaterial *CMaterialSystem::FindMaterial(const char *pszName, const char *pszTextureGroup, bool bComplain)
{
	if (!pszName || !pszName[0])
		return ErrorMaterial();
	const std::string name = WithoutExtension(pszName);
	auto found = m_Materials.find(name);
	if (found != m_Materials.end())
		return found->second.get();
	const std::string path = "materials/" + name + std::string(MATERIAL_EXTENSION);
	if (!StaysInsideDirectory(name, false) || !m_pFileSystem || !m_pFileSystem->FileExists(path.c_str(), "GAME"))
	{
		if (bComplain)
			Warning("Material %s not found; using the error material\n", name.c_str());
		return ErrorMaterial();
	}
	auto pMaterial =
		std::make_unique<CMaterial>(name, pszTextureGroup ? pszTextureGroup : "", false, ReadVariables(name, path));
	return m_Materials.emplace(name, std::move(pMaterial)).first->second.get();
}

CMaterialSystem::CMaterial::Variables CMaterialSystem::ReadVariables(const std::string &name,
																	   const std::string &path) const
{
	CMaterial::Variables variables;
	KeyValues *pFile = new KeyValues("material");
	if (!pFile->LoadFromFile(m_pFileSystem, path.c_str(), "GAME"))
		Warning("Material %s: %s cannot be read; it sets no variables\n", name.c_str(), path.c_str());
	else if (pFile->HasNoContent())
		Warning("Material %s: %s holds no shader block with variables; it sets none\n", name.c_str(), path.c_str());
	else
	{
		// The first setting of a variable counts.
		for (KeyValues *pVariable = pFile->GetFirstValueKey(); pVariable; pVariable = pVariable->GetNextValueKey())
			variables.emplace(pVariable->GetName(), pVariable->GetString());
	}
	pFile->Destroy();
	return variables;
}

void *CMaterialSystem::QueryInterface(const char *pszVersion)
{
	if (pszVersion && std::string_view(pszVersion) == MATERIALSYSTEM_HARDWARECONFIG_INTERFACE_VERSION)
		return static_cast<IMaterialSystemHardwareConfig *>(&g_HardwareConfig);
	return nullptr;
}
