// The client effect precache: every registration holds its materials from
// level start to level end; a missing material is skipped, the rest cached.
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{
// A material that counts its references.
class CCountedMaterial final : public IQMaterial
{
public:
	CCountedMaterial(std::string name, bool bError) : m_Name(std::move(name)), m_bError(bError) {}
	const char *GetName() const override { return m_Name.c_str(); }
	const char *GetTextureGroupName() const override { return "ClientEffect textures"; }
	bool IsErrorMaterial() const override { return m_bError; }
	void IncrementReferenceCount() override { ++m_nReferences; }
	void DecrementReferenceCount() override { --m_nReferences; }
	int GetReferenceCount() const override { return m_nReferences; }
	const char *GetVariableText(const char *) const override { return nullptr; }
	IQMaterialVar *FindVar(const char *, bool *, bool) override { return nullptr; }
	const char *GetShaderName() const override { return "UnlitGeneric"; }

private:
	std::string m_Name;
	bool m_bError;
	// Starts at zero and goes up and down only through the two calls above, so it equals the
	// references still held. Reaching zero destroys nothing: the map below owns the material.
	int m_nReferences = 0;
};

// Knows the materials "effects/a" and "effects/b"; any other name gives the
// error material.
class CKnownMaterials final : public IQMaterialSystem
{
public:
	// An unknown name gives the address of the one shared m_Error, so the result is never null and
	// a caller has to ask IsErrorMaterial() to tell a miss. The pointers stay owned by this
	// object.
	IQMaterial *FindMaterial(const char *pszName, const char *, bool) override
	{
		auto found = m_Known.find(pszName);
		return found != m_Known.end() ? found->second.get() : &m_Error;
	}
	IQTexture *FindTexture(const char *, const char *, bool) override { return nullptr; }
	IQMatRenderContext *GetRenderContext() override { return nullptr; }
	void *QueryInterface(const char *) override { return nullptr; }
	// Looks the name up the same way as the system does, so an unknown name reports the count of
	// the shared error material.
	int References(const char *pszName) { return FindMaterial(pszName, "", false)->GetReferenceCount(); }

private:
	// Filled by a lambda that runs at once, because a map of unique_ptr cannot be built from a
	// braced list, which would have to copy its elements.
	std::map<std::string, std::unique_ptr<CCountedMaterial>> m_Known = [] {
		std::map<std::string, std::unique_ptr<CCountedMaterial>> known;
		known["effects/a"] = std::make_unique<CCountedMaterial>("effects/a", false);
		known["effects/b"] = std::make_unique<CCountedMaterial>("effects/b", false);
		return known;
	}();
	CCountedMaterial m_Error{"error", true};
};

// Registrations of the test, made at load as every effect file's are.
CClientEffectMaterials g_TestEffectWithAMissingMaterial{"effects/a", "effects/missing", "effects/b"};
// Repeats a name of the registration above, so that "effects/a" has to be counted once for each
// registration, giving 2.
CClientEffectMaterials g_TestEffectSharingAMaterial{"effects/a"};

class ClientEffectPrecacheTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The global is put back in TearDown, since m_Materials dies with the fixture and the
		// pointer would dangle.
		m_pSaved = g_pMaterialSystem;
		g_pMaterialSystem = &m_Materials;
	}
	void TearDown() override { g_pMaterialSystem = m_pSaved; }

	CKnownMaterials m_Materials;
	IQMaterialSystem *m_pSaved = nullptr;
};

TEST_F(ClientEffectPrecacheTest, MaterialsAreHeldFromLevelStartToLevelEndAndAMissingOneIsSkipped)
{
	CClientEffectPrecacheSystem &system = GetClientEffectPrecacheSystem();
	// A lower bound, because other effect files linked into the same program may register at load
	// too.
	EXPECT_GE(system.GetRegistrationCount(), 2);
	system.LevelInitPreEntity();
	EXPECT_EQ(m_Materials.References("effects/a"), 2) << "named by both registrations";
	EXPECT_EQ(m_Materials.References("effects/b"), 1) << "after the missing one in its list";
	// This reads the count of m_Error, so any reference taken on a failed lookup would show here,
	// whichever name caused it.
	EXPECT_EQ(m_Materials.References("effects/missing"), 0) << "the error material is left alone";
	// Has to run while m_Materials is still installed and alive, as the references taken above are
	// given back to its materials.
	system.LevelShutdownPostEntity();
	EXPECT_EQ(m_Materials.References("effects/a"), 0);
	EXPECT_EQ(m_Materials.References("effects/b"), 0);
}
} // namespace
