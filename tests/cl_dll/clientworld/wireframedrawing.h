// What the collision wireframes of the client's ragdolls are drawn through in
// tests: a fake engine client recording each collision model drawn and a
// material system of named materials, both installed while the object lives.
#pragma once

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"
#include "support/fakeengineclient.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wireframedrawtest
{
// The reference count methods do nothing because the material system's map owns each material, so
// code that takes or drops references cannot end its life early.
class CWireframeMaterial final : public IQMaterial
{
public:
	CWireframeMaterial(std::string name, std::string group) : m_Name(std::move(name)), m_Group(std::move(group)) {}
	const char *GetName() const override { return m_Name.c_str(); }
	const char *GetTextureGroupName() const override { return m_Group.c_str(); }
	bool IsErrorMaterial() const override { return false; }
	void IncrementReferenceCount() override {}
	void DecrementReferenceCount() override {}
	int GetReferenceCount() const override { return 0; }
	const char *GetVariableText(const char *) const override { return nullptr; }
	IQMaterialVar *FindVar(const char *, bool *pbFound, bool) override
	{
		// The found flag is optional, so it is written only through a non-null pointer. Callers
		// that pass one see false together with the null variable.
		if (pbFound)
			*pbFound = false;
		return nullptr;
	}
	const char *GetShaderName() const override { return "UnlitGeneric"; }

	std::string m_Name;
	std::string m_Group;
};

class CWireframeMaterialSystem final : public IQMaterialSystem
{
public:
	IQMaterial *FindMaterial(const char *pszName, const char *pszTextureGroup, bool) override
	{
		// Indexing the map creates an empty slot for a new name, which is filled just below. A
		// second request for the name returns the same pointer, and the group stays the one given
		// first. The name must not be null, since it becomes a std::string key.
		std::unique_ptr<CWireframeMaterial> &pMaterial = m_Materials[pszName];
		if (!pMaterial)
			pMaterial = std::make_unique<CWireframeMaterial>(pszName, pszTextureGroup ? pszTextureGroup : "");
		return pMaterial.get();
	}
	IQTexture *FindTexture(const char *, const char *, bool) override { return nullptr; }
	IQMatRenderContext *GetRenderContext() override { return nullptr; }
	void *QueryInterface(const char *) override { return nullptr; }

	std::map<std::string, std::unique_ptr<CWireframeMaterial>> m_Materials;
};

// The constructor swaps the two global interfaces and the destructor puts the old ones back, so
// nested objects must end in reverse order of creation. Copying is deleted because a copy's
// destructor would restore the globals while the original still lives.
class CWireframeDrawing
{
public:
	CWireframeDrawing() : m_pSavedEngineClient(g_pEngineClient), m_pSavedMaterials(g_pMaterialSystem)
	{
		g_pEngineClient = &m_EngineClient;
		g_pMaterialSystem = &m_Materials;
	}
	~CWireframeDrawing()
	{
		g_pEngineClient = m_pSavedEngineClient;
		g_pMaterialSystem = m_pSavedMaterials;
	}
	CWireframeDrawing(const CWireframeDrawing &) = delete;
	CWireframeDrawing &operator=(const CWireframeDrawing &) = delete;

	// The reference points into the fake engine client, so it sees later draws too and must not
	// outlive this object.
	const std::vector<testsupport::CFakeEngineClient::DrawnCollisionModel_t> &Drawn() const
	{
		return m_EngineClient.m_DrawnCollisionModels;
	}

	testsupport::CFakeEngineClient m_EngineClient;
	CWireframeMaterialSystem m_Materials;

private:
	IQEngineClient *m_pSavedEngineClient;
	IQMaterialSystem *m_pSavedMaterials;
};
} // namespace wireframedrawtest
