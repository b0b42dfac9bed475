// ProxyTest: the client's material proxies driven through the engine's own
// material system: a material file the test writes, found by name, bound
// with what a draw would bind (the proxies made through the client's
// factory), and its variables read back; client entities, a local player
// and the clock come from the client simulation fixture.
#pragma once

#include "cl_dll/simulation/clientsimfixture.h"
#include "support/tempgamefilesystem.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "engine/services/materialshading.h"
#include "engine/services/materialsystem.h"
#include "interfaces/iclientrenderable.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/interface/interface.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

namespace proxytest
{
// A texture of as many animation frames as the test gives it.
class CFramedTexture final : public IQTexture
{
public:
	explicit CFramedTexture(int nFrames) : m_nFrames(nFrames) {}
	void SetFrames(int nFrames) { m_nFrames = nFrames; }
	const char *GetName() const override { return "test/framed"; }
	int GetActualWidth() const override { return 4; }
	int GetActualHeight() const override { return 4; }
	int GetNumAnimationFrames() const override { return m_nFrames; }
	void IncrementReferenceCount() override { ++m_nReferences; }
	int DecrementReferenceCount() override { return --m_nReferences; }
	int GetReferenceCount() const override { return m_nReferences; }
	bool IsError() const override { return false; }

private:
	int m_nFrames;
	int m_nReferences = 0;
};

class ProxyTest : public clientsimtest::ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		m_Materials.SetFileSystem(m_FileSystem.Get());
		m_Materials.SetClientFactory(CreateInterface);
		m_pSavedMaterialSystem = g_pMaterialSystem;
		g_pMaterialSystem = &m_Materials;
	}
	void TearDown() override
	{
		m_Materials.SetClientFactory(nullptr);
		g_pMaterialSystem = m_pSavedMaterialSystem;
		ClientSimTest::TearDown();
	}

	// The material of the file text, written as materials/<name>.qmt.
	IQMaterial *Material(const std::string &name, const std::string &text)
	{
		const std::filesystem::path path = m_FileSystem.GameDir() / "materials" / (name + ".qmt");
		std::filesystem::create_directories(path.parent_path());
		std::ofstream(path, std::ios::binary) << text;
		IQMaterial *pMaterial = m_Materials.FindMaterial(name.c_str(), "Other textures");
		EXPECT_FALSE(pMaterial->IsErrorMaterial()) << text;
		return pMaterial;
	}
	// An unlit material of the variables (lines of "$name" "value") and one proxy block.
	IQMaterial *ProxyMaterial(const std::string &name, const std::string &variables, const std::string &proxy)
	{
		return Material(name, "\"UnlitGeneric\"\n{\n" + variables + "\n\"Proxies\"\n{\n" + proxy + "\n}\n}\n");
	}
	// A draw of the material: its proxies bound with the data.
	static void Bind(IQMaterial *pMaterial, void *pBindData = nullptr) { ShadeMaterial(pMaterial, pBindData); }
	// A draw of the material for the entity.
	static void BindEntity(IQMaterial *pMaterial, C_BaseEntity *pEntity)
	{
		Bind(pMaterial, static_cast<IClientRenderable *>(pEntity));
	}
	static IQMaterialVar *Var(IQMaterial *pMaterial, const char *pszName)
	{
		return pMaterial->FindVar(pszName, nullptr, false);
	}
	static float Float(IQMaterial *pMaterial, const char *pszName) { return Var(pMaterial, pszName)->GetFloatValue(); }
	static std::array<float, 4> Vec(IQMaterial *pMaterial, const char *pszName)
	{
		std::array<float, 4> value{};
		Var(pMaterial, pszName)->GetVecValue(value.data(), 4);
		return value;
	}
	void SetTime(float flTime, float flFrameTime = 0.015f)
	{
		m_Globals.m_flCurTime = flTime;
		m_Globals.m_flFrameTime = flFrameTime;
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	// Outlives the materials, whose variables may hold it.
	CFramedTexture m_FramedTexture{10};
	CMaterialSystem m_Materials;
	IQMaterialSystem *m_pSavedMaterialSystem = nullptr;
};
} // namespace proxytest
