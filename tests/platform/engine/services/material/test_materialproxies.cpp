// A material's proxies, made through the client's factory as NAME +
// "_IMaterialProxy003": each set up once with the material and its block,
// bound before every draw with the renderable, released at a level change (and
// made anew at the next draw) and when the client goes; a name the client has
// no proxy for is skipped with a developer warning.
#include "materialfixture.h"

#include "engine/services/materialshading.h"
#include "interfaces/imaterialproxy.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cstring>

namespace
{
using testsupport::CountOf;
using testsupport::CSpewCapture;

// What the test proxies were asked, across all of them.
struct ProxyCounts_t
{
	int m_nMade = 0;
	int m_nInit = 0;
	int m_nBind = 0;
	int m_nRelease = 0;
	void *m_pLastBindData = nullptr;
	std::string m_InitMaterial;
	std::string m_InitResultVar;
	std::vector<std::string> m_Asked;
};
ProxyCounts_t g_Counts;

class CCountingProxy final : public IMaterialProxy
{
public:
	explicit CCountingProxy(bool bWorks) : m_bWorks(bWorks) { ++g_Counts.m_nMade; }
	bool Init(IQMaterial *pMaterial, KeyValues *pKeyValues) override
	{
		++g_Counts.m_nInit;
		g_Counts.m_InitMaterial = pMaterial->GetName();
		g_Counts.m_InitResultVar = pKeyValues->GetString("resultVar");
		// A proxy writes its material's variables.
		pMaterial->FindVar("$alpha")->SetFloatValue(0.5f);
		return m_bWorks;
	}
	void OnBind(void *pBindData) override
	{
		++g_Counts.m_nBind;
		g_Counts.m_pLastBindData = pBindData;
	}
	void Release() override
	{
		++g_Counts.m_nRelease;
		delete this;
	}

private:
	bool m_bWorks;
};

// The client's factory as the material system sees it: "Counting" works,
// "Refusing" cannot work with any material; nothing else is offered.
void *TestClientFactory(const char *pszName, int *)
{
	g_Counts.m_Asked.emplace_back(pszName);
	if (std::strcmp(pszName, "Counting_IMaterialProxy003") == 0)
		return static_cast<IMaterialProxy *>(new CCountingProxy(true));
	if (std::strcmp(pszName, "Refusing_IMaterialProxy003") == 0)
		return static_cast<IMaterialProxy *>(new CCountingProxy(false));
	return nullptr;
}

class MaterialProxyTest : public MaterialFixture
{
protected:
	void SetUp() override
	{
		MaterialFixture::SetUp();
		g_Counts = ProxyCounts_t();
		m_nDeveloper = GetDeveloperLevel();
		SetDeveloperLevel(1);
		WriteMaterialFile("test/pulse.qmt", "\"UnlitGeneric\"\n"
											"{\n"
											"\t\"$alpha\" \"1\"\n"
											"\t\"Proxies\"\n"
											"\t{\n"
											"\t\t\"Counting\" { \"resultVar\" \"$alpha\" }\n"
											"\t\t\"Unheard\" { }\n"
											"\t}\n"
											"}\n");
		m_Materials.SetClientFactory(TestClientFactory);
	}
	void TearDown() override
	{
		m_Materials.SetClientFactory(nullptr);
		SetDeveloperLevel(m_nDeveloper);
	}

	int m_nDeveloper = 0;
};

TEST_F(MaterialProxyTest, AProxyIsSetUpOnceBoundPerDrawAndReleasedAtALevelChange)
{
	IQMaterial *pMaterial = m_Materials.FindMaterial("test/pulse", "World");
	ASSERT_FALSE(pMaterial->IsErrorMaterial());
	EXPECT_EQ(g_Counts.m_nMade, 0) << "nothing is made before a draw";
	int renderable = 0;
	CSpewCapture spew;
	for (int i = 0; i < 3; ++i)
		ShadeMaterial(pMaterial, &renderable);
	EXPECT_EQ(g_Counts.m_nMade, 1);
	EXPECT_EQ(g_Counts.m_nInit, 1);
	EXPECT_EQ(g_Counts.m_nBind, 3);
	EXPECT_EQ(g_Counts.m_pLastBindData, &renderable);
	EXPECT_EQ(g_Counts.m_nRelease, 0);
	EXPECT_EQ(g_Counts.m_InitMaterial, "test/pulse");
	EXPECT_EQ(g_Counts.m_InitResultVar, "$alpha") << "the proxy's own block";
	EXPECT_EQ(g_Counts.m_Asked, (std::vector<std::string>{"Counting_IMaterialProxy003", "Unheard_IMaterialProxy003"}));
	EXPECT_EQ(CountOf(spew.TextOf(SPEW_WARNING), "Material test/pulse: no proxy \"Unheard\" (line 7); skipped\n"), 1)
		<< spew.Text();
	EXPECT_FLOAT_EQ(pMaterial->FindVar("$alpha")->GetFloatValue(), 0.5f);

	m_Materials.ReleaseProxies();
	EXPECT_EQ(g_Counts.m_nRelease, 1);
	ShadeMaterial(pMaterial, nullptr);
	EXPECT_EQ(g_Counts.m_nInit, 2) << "made anew after a level change";
	EXPECT_EQ(g_Counts.m_nBind, 4);
	EXPECT_EQ(g_Counts.m_pLastBindData, nullptr);
	m_Materials.SetClientFactory(nullptr);
	EXPECT_EQ(g_Counts.m_nRelease, 2) << "the client's proxies go with its factory";
	ShadeMaterial(pMaterial, &renderable);
	EXPECT_EQ(g_Counts.m_nMade, 2) << "no factory, no proxies";
}

TEST_F(MaterialProxyTest, AProxyThatCannotWorkIsReleasedAtOnce)
{
	WriteMaterialFile("test/refused.qmt", "\"UnlitGeneric\" { \"Proxies\" { \"Refusing\" { } \"Counting\" { } } }\n");
	IQMaterial *pMaterial = m_Materials.FindMaterial("test/refused", "World");
	CSpewCapture spew;
	ShadeMaterial(pMaterial, nullptr);
	ShadeMaterial(pMaterial, nullptr);
	EXPECT_EQ(g_Counts.m_nInit, 2);
	EXPECT_EQ(g_Counts.m_nRelease, 1) << "the refusing one";
	EXPECT_EQ(g_Counts.m_nBind, 2) << "only the working one is bound";
	EXPECT_EQ(CountOf(spew.TextOf(SPEW_WARNING), "proxy \"Refusing\" (line 1) cannot work with it; skipped"), 1)
		<< spew.Text();
}

TEST_F(MaterialProxyTest, TheStubAndTheErrorMaterialBindNoProxies)
{
	CMaterialSystem stub(true);
	stub.SetFileSystem(m_FileSystem.Get());
	stub.SetClientFactory(TestClientFactory);
	EXPECT_TRUE(ShadeMaterial(stub.FindMaterial("test/pulse", "World"), nullptr).empty());
	EXPECT_EQ(g_Counts.m_nMade, 0);
	CSpewCapture spew;
	EXPECT_EQ(ShadeMaterial(m_Materials.FindMaterial("test/none", "World"), nullptr).size(), 1u);
	EXPECT_EQ(g_Counts.m_nMade, 0);
}
} // namespace
