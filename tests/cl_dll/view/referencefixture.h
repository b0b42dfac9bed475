// ReferenceFixture: the host's material system over a fresh game directory
// stands in as the client's, behind a front that counts the searches made.
#pragma once

#include "platform/engine/services/material/materialfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"

#include <string>

class CCountingMaterialSystem final : public IQMaterialSystem
{
public:
	explicit CCountingMaterialSystem(IQMaterialSystem &real) : m_Real(real) {}

	IQMaterial *FindMaterial(const char *pszName, const char *pszTextureGroup, bool bComplain) override
	{
		++m_nMaterialSearches;
		m_strMaterialGroup = pszTextureGroup ? pszTextureGroup : "";
		return m_Real.FindMaterial(pszName, pszTextureGroup, bComplain);
	}
	IQTexture *FindTexture(const char *pszName, const char *pszTextureGroup, bool bComplain) override
	{
		++m_nTextureSearches;
		return m_Real.FindTexture(pszName, pszTextureGroup, bComplain);
	}
	IQMatRenderContext *GetRenderContext() override { return m_Real.GetRenderContext(); }
	void *QueryInterface(const char *pszVersion) override { return m_Real.QueryInterface(pszVersion); }

	int m_nMaterialSearches = 0;
	// The texture group of the last material search.
	std::string m_strMaterialGroup;
	int m_nTextureSearches = 0;

private:
	IQMaterialSystem &m_Real;
};

class ReferenceFixture : public MaterialFixture
{
protected:
	void SetUp() override
	{
		MaterialFixture::SetUp();
		m_pSavedSystem = g_pMaterialSystem;
		g_pMaterialSystem = &m_Counting;
	}
	void TearDown() override { g_pMaterialSystem = m_pSavedSystem; }

	CCountingMaterialSystem m_Counting{m_Materials};
	IQMaterialSystem *m_pSavedSystem = nullptr;
};
