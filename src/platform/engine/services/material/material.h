// CMaterial: one material of the material system: its shader's name, its
// variables (found without regard to case; asking for one the file does not
// set makes it, undefined until set) and its proxies. The error material has
// no file, no variables of its own and no proxies.
#pragma once

#include "engine/services/material/materialfile.h"
#include "engine/services/material/materialproxies.h"
#include "engine/services/material/materialvar.h"
#include "interfaces/iqmaterialsystem.h"
#include "qstdlib/caseinsensitiveless.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CMaterialSystem;
class IShader;

// The plug-in shader a material names, the one it draws with (the named one or
// its fallback; null when it falls back to the plain unlit shader), and the
// material's variables in the drawing shader's parameter order, made and set
// up when the shader was chosen.
struct MaterialShaderBinding_t
{
	IShader *m_pNamed = nullptr;
	IShader *m_pShader = nullptr;
	std::vector<IQMaterialVar *> m_Params;
};

class CMaterial final : public IQMaterial
{
public:
	// The shader name of the error material.
	static constexpr const char *ERROR_SHADER_NAME = "__error";

	CMaterial(std::string name, std::string textureGroup, bool bError, CMaterialSystem &owner);

	// Takes the shader, variables and proxies of a material file's tree (the
	// first setting of a variable counts); false with the line and reason of
	// a value or block that does not read.
	bool Load(const MaterialFileNode_t &root, int &nLine, std::string &reason);

	const char *GetName() const override { return m_strName.c_str(); }
	const char *GetTextureGroupName() const override { return m_strTextureGroup.c_str(); }
	bool IsErrorMaterial() const override { return m_bError; }
	void IncrementReferenceCount() override { ++m_nReferences; }
	void DecrementReferenceCount() override;
	int GetReferenceCount() const override { return m_nReferences; }
	const char *GetVariableText(const char *pszName) const override;
	IQMaterialVar *FindVar(const char *pszName, bool *pbFound = nullptr, bool bComplain = true) override;
	const char *GetShaderName() const override { return m_strShader.c_str(); }

	// The variable of the name when it is defined; null otherwise (nothing is made).
	const CMaterialVar *DefinedVar(const char *pszName) const;
	CMaterialSystem &Owner() const { return m_Owner; }
	CMaterialProxies &Proxies() { return m_Proxies; }
	MaterialShaderBinding_t &ShaderBinding() { return m_ShaderBinding; }

private:
	std::string m_strName;
	std::string m_strTextureGroup;
	bool m_bError;
	CMaterialSystem &m_Owner;
	std::string m_strShader;
	std::map<std::string, std::unique_ptr<CMaterialVar>, CaseInsensitiveLess> m_Vars;
	CMaterialProxies m_Proxies;
	MaterialShaderBinding_t m_ShaderBinding;
	int m_nReferences = 0;
};
