// A material reference owns one reference on the material it holds, from each
// way of initialising it until its shutdown.
#include "referencefixture.h"

#include "cl_dll/view/materialreference.h"
#include "support/testsupport.h"

#include <string>

namespace
{
using testsupport::CountOf;
using testsupport::CSpewCapture;

class MaterialReferenceTest : public ReferenceFixture
{
protected:
	// The file has to be written before the search for it. The search goes to m_Materials
	// directly, so it does not show in the count of searches that m_Counting keeps for the tests.
	void SetUp() override
	{
		ReferenceFixture::SetUp();
		WriteMaterialFile("refs/glass.qmt", "\"UnlitGeneric\" { }\n");
		m_pGlass = m_Materials.FindMaterial("refs/glass", "ClientEffect textures");
	}

	// A plain pointer that takes no reference: the material's count stands at 0 until a holder is
	// initialised, so the counts the tests read are those of the holders alone.
	IQMaterial *m_pGlass = nullptr;
};

TEST_F(MaterialReferenceTest, EachWayOfInitialisingTakesOneReferenceThatShutdownDrops)
{
	const struct
	{
		const char *m_pszWay;
		void (*m_Init)(CMaterialReference &reference, IQMaterial *pMaterial);
	} cases[] = {
		{"by name", [](CMaterialReference &reference, IQMaterial *) { reference.Init("refs/glass", "Other textures"); }},
		{"by material", [](CMaterialReference &reference, IQMaterial *pMaterial) { reference.Init(pMaterial); }},
		{"from a reference",
		 [](CMaterialReference &reference, IQMaterial *pMaterial)
		 {
			 // The count goes to 1 with other, to 2 with reference and back to 1 when other shuts
			 // down. Had reference merely shared other's count, the check after this call would
			 // find 0.
			 CMaterialReference other;
			 other.Init(pMaterial);
			 reference.Init(other);
			 other.Shutdown();
		 }},
	};
	for (const auto &c : cases)
	{
		CMaterialReference reference;
		c.m_Init(reference, m_pGlass);
		EXPECT_EQ(static_cast<IQMaterial *>(reference), m_pGlass) << c.m_pszWay;
		EXPECT_EQ(m_pGlass->GetReferenceCount(), 1) << c.m_pszWay;
		reference.Shutdown();
		EXPECT_FALSE(reference.IsValid()) << c.m_pszWay;
		EXPECT_EQ(m_pGlass->GetReferenceCount(), 0) << c.m_pszWay;
	}
}

TEST_F(MaterialReferenceTest, ConstructingWithANameFindsItInTheGroup)
{
	CMaterialReference reference("refs/glass", "Particle textures");
	EXPECT_EQ(m_Counting.m_nMaterialSearches, 1);
	EXPECT_EQ(m_Counting.m_strMaterialGroup, "Particle textures");
	EXPECT_EQ(static_cast<IQMaterial *>(reference), m_pGlass);
	EXPECT_EQ(reference->GetReferenceCount(), 1);
	reference.Shutdown();
}

TEST_F(MaterialReferenceTest, AMissingMaterialIsWarnedOfAndTheErrorMaterialHeld)
{
	CSpewCapture spew;
	// The capture has to exist before this line, because the warning comes from the constructor
	// itself.
	CMaterialReference reference("refs/nowhere", "ClientEffect textures");
	EXPECT_EQ(CountOf(spew.Text(), "refs/nowhere"), 1) << spew.Text();
	ASSERT_TRUE(reference.IsValid());
	EXPECT_TRUE(reference->IsErrorMaterial());
	EXPECT_EQ(reference->GetReferenceCount(), 1);
	reference.Shutdown();
	// The error material is counted like any other, so a holder that fell back to it must still be
	// shut down.
	EXPECT_EQ(m_Materials.ErrorMaterial()->GetReferenceCount(), 0);
}

TEST_F(MaterialReferenceTest, WithoutANameItHoldsNoneAndAsksNothing)
{
	CMaterialReference reference;
	EXPECT_FALSE(reference.IsValid());
	EXPECT_EQ(m_Counting.m_nMaterialSearches, 0);
	reference.Shutdown();
	EXPECT_FALSE(reference.IsValid());
}

TEST_F(MaterialReferenceTest, ShuttingDownAnEmptyHolderLeavesOthersReferencesAlone)
{
	CMaterialReference held("refs/glass", "ClientEffect textures");
	CMaterialReference empty;
	empty.Shutdown();
	// The cast picks the overload that takes a material pointer. Both a holder never initialised
	// and one initialised with null must survive Shutdown without dropping a reference they never
	// took.
	empty.Init(static_cast<IQMaterial *>(nullptr));
	empty.Shutdown();
	EXPECT_EQ(m_pGlass->GetReferenceCount(), 1);
	held.Shutdown();
}

TEST_F(MaterialReferenceTest, WithoutAMaterialSystemItHoldsNone)
{
	// Cleared only after the set-up has found the glass material, so m_pGlass can still be asked
	// for its count.
	g_pMaterialSystem = nullptr;
	CMaterialReference reference("refs/glass", "ClientEffect textures");
	EXPECT_FALSE(reference.IsValid());
	EXPECT_EQ(m_pGlass->GetReferenceCount(), 0);
}
} // namespace
