// The proxy framework: every proxy name the client offers answers its own
// interface name with a new object each time; "resultVar" writes the whole
// variable or the component its brackets name; a float input is a constant,
// a variable followed as it changes, or a component (0 past the vector's
// end); an empty "srcVar2" is no second source; a missing variable refuses
// the material; "Dummy" reports its life, "Empty" works and "Camo" never does.
#include "proxyfixture.h"

#include "interfaces/imaterialproxy.h"
#include "ostrum0/dbg.h"
#include "support/testsupport.h"

#include <string>

namespace
{
using proxytest::ProxyTest;
using testsupport::CountOf;
using testsupport::CSpewCapture;

TEST(MaterialProxyRegistryTest, EveryNameAnswersWithANewProxyEachTime)
{
	// These are the names materials use for their proxies. Each must match exactly, with its case,
	// because the interface name is built from it by adding the fixed suffix.
	const char *names[] = {"Alpha", "AnimatedEntityTexture", "AnimatedOffsetTexture", "AnimatedTexture",
						   "MaterialModify", "Camo", "Dummy", "lampbeam", "lamphalo", "Add", "Subtract",
						   "Multiply", "Divide", "Clamp", "Sine", "Equals", "Frac", "LinearRamp", "UniformNoise",
						   "GaussianNoise", "Exponential", "Abs", "LessOrEqual", "TextureTransform", "MatrixRotate",
						   "Empty", "ParticleSphereProxy", "Health", "PlayerProximity", "PlayerView", "PlayerSpeed",
						   "PlayerPosition", "EntitySpeed", "EntityRandom", "PlayerLogo", "Pupil", "TextureScroll",
						   "CurrentTime", "ToggleTexture", "WaterLOD", "Shadow", "ShadowModel"};
	for (const char *pszName : names)
	{
		SCOPED_TRACE(pszName);
		const std::string interfaceName = std::string(pszName) + MATERIAL_PROXY_INTERFACE_SUFFIX;
		// Starts at -1 for each name, so the expected code must have been written by the call
		// itself.
		int nCode = -1;
		void *pFirst = CreateInterface(interfaceName.c_str(), &nCode);
		void *pSecond = CreateInterface(interfaceName.c_str(), nullptr);
		ASSERT_NE(pFirst, nullptr);
		EXPECT_EQ(nCode, INTERFACE_OK);
		// Both objects are still alive here, so equal pointers could only mean a shared instance
		// and not reused memory.
		EXPECT_NE(pFirst, pSecond);
		static_cast<IMaterialProxy *>(pFirst)->Release();
		static_cast<IMaterialProxy *>(pSecond)->Release();
	}
	int nCode = -1;
	EXPECT_EQ(CreateInterface("sine" MATERIAL_PROXY_INTERFACE_SUFFIX, &nCode), nullptr) << "names keep their case";
	EXPECT_EQ(nCode, INTERFACE_FAILED);
}

TEST_F(ProxyTest, TheResultIsTheWholeVariableOrTheBracketedComponent)
{
	// The 0.25 comes from $value through Equals. An index writes one component; without one, each
	// component the variable has is written, so a three-part colour keeps 0 in the fourth. Index 7
	// is past the end and writes nothing. The single number 3.5 reads back as 0.25 four times.
	const struct
	{
		const char *m_pszResultVar;
		const char *m_pszResultValue;
		std::array<float, 4> m_Expected;
	} cases[] = {
		{"$color[1]", "[1 1 1]", {1.0f, 0.25f, 1.0f, 0.0f}},
		{"$color", "[1 1 1]", {0.25f, 0.25f, 0.25f, 0.0f}},
		{"$color[0]", "[0.5 0.5 0.5 0.5]", {0.25f, 0.5f, 0.5f, 0.5f}},
		{"$color[7]", "[1 1 1]", {1.0f, 1.0f, 1.0f, 0.0f}},
		{"$color", "3.5", {0.25f, 0.25f, 0.25f, 0.25f}},
	};
	int nMaterial = 0;
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_pszResultVar + std::string(" on ") + entry.m_pszResultValue);
		// A new material name for each case keeps the values and proxies of the case before out of
		// it.
		IQMaterial *pMaterial = ProxyMaterial(
			"test/result" + std::to_string(nMaterial++),
			"\"$value\" \"0.25\"\n\"$color\" \"" + std::string(entry.m_pszResultValue) + "\"",
			"\"Equals\" { \"srcVar1\" \"$value\" \"resultVar\" \"" + std::string(entry.m_pszResultVar) + "\" }");
		Bind(pMaterial);
		EXPECT_EQ(Vec(pMaterial, "$color"), entry.m_Expected);
	}
}

TEST_F(ProxyTest, AFloatInputIsAConstantAVariableOrAComponent)
{
	// LinearRamp with rate 0 gives its initial value whatever the time is, so $out shows the input
	// directly. Index 5 is past the end and gives 0; "$color" without an index gives the first
	// component, 0.1.
	const struct
	{
		const char *m_pszInput;
		float m_flExpected;
	} cases[] = {
		{"0.5", 0.5f},
		{"$alpha", 0.75f},
		{"$color[2]", 0.3f},
		{"$color[5]", 0.0f},
		{"$color", 0.1f},
	};
	int nMaterial = 0;
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_pszInput);
		IQMaterial *pMaterial = ProxyMaterial("test/input" + std::to_string(nMaterial++),
											  "\"$alpha\" \"0.75\"\n\"$color\" \"[0.1 0.2 0.3]\"\n\"$out\" \"0\"",
											  "\"LinearRamp\" { \"rate\" \"0\" \"initialValue\" \"" +
												  std::string(entry.m_pszInput) + "\" \"resultVar\" \"$out\" }");
		Bind(pMaterial);
		EXPECT_FLOAT_EQ(Float(pMaterial, "$out"), entry.m_flExpected);
	}
	IQMaterial *pFollowing = ProxyMaterial("test/following", "\"$alpha\" \"0.75\"\n\"$out\" \"0\"",
										   "\"LinearRamp\" { \"rate\" \"0\" \"initialValue\" \"$alpha\" "
										   "\"resultVar\" \"$out\" }");
	Bind(pFollowing);
	// Changed between two binds: the output would stay at 0.75 if the input had been copied when
	// the proxy was set up.
	Var(pFollowing, "$alpha")->SetFloatValue(0.2f);
	Bind(pFollowing);
	EXPECT_FLOAT_EQ(Float(pFollowing, "$out"), 0.2f) << "the variable is read at each bind";
}

TEST_F(ProxyTest, AnEmptySecondSourceIsNoneAndAMissingVariableRefusesTheMaterial)
{
	// $a is 2, $b is 3 and $out starts at 9, so 9 means the proxy wrote nothing. Equals needs one
	// source and gives 2; Add needs both, so an empty second source refuses the material, while $b
	// gives 2 + 3 = 5. A missing or empty result variable refuses it too, as does a missing
	// sineMax.
	const struct
	{
		const char *m_pszProxy;
		float m_flExpected;
	} cases[] = {
		{"\"Equals\" { \"srcVar1\" \"$a\" \"srcVar2\" \"\" \"resultVar\" \"$out\" }", 2.0f},
		{"\"Add\" { \"srcVar1\" \"$a\" \"srcVar2\" \"\" \"resultVar\" \"$out\" }", 9.0f},
		{"\"Add\" { \"srcVar1\" \"$a\" \"srcVar2\" \"$b\" \"resultVar\" \"$out\" }", 5.0f},
		{"\"Add\" { \"srcVar1\" \"$a\" \"srcVar2\" \"$none\" \"resultVar\" \"$out\" }", 9.0f},
		{"\"Equals\" { \"srcVar1\" \"$none\" \"resultVar\" \"$out\" }", 9.0f},
		{"\"Equals\" { \"srcVar1\" \"$a\" \"resultVar\" \"\" }", 9.0f},
		{"\"Equals\" { \"srcVar1\" \"$a\" }", 9.0f},
		{"\"Sine\" { \"sineMax\" \"$none\" \"resultVar\" \"$out\" }", 9.0f},
	};
	int nMaterial = 0;
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_pszProxy);
		IQMaterial *pMaterial = ProxyMaterial("test/sources" + std::to_string(nMaterial++),
											  "\"$a\" \"2.0\"\n\"$b\" \"3.0\"\n\"$out\" \"9.0\"", entry.m_pszProxy);
		CSpewCapture spew;
		Bind(pMaterial);
		EXPECT_FLOAT_EQ(Float(pMaterial, "$out"), entry.m_flExpected);
	}
}

TEST_F(ProxyTest, DummyReportsItsLifeEmptyWorksAndCamoNeverDoes)
{
	// The developer level is global, so it is raised here for the Dummy proxy's reports and put
	// back at the end.
	const int nDeveloper = GetDeveloperLevel();
	SetDeveloperLevel(1);
	IQMaterial *pMaterial = ProxyMaterial("test/dummy", "\"$alpha\" \"1\"",
										  "\"Dummy\" { }\n\"Empty\" { }\n\"Camo\" { }");
	int renderable = 0;
	{
		// The capture starts after the material is made and still sees the constructor's text, so
		// the proxies are created at the first bind.
		CSpewCapture spew;
		Bind(pMaterial, &renderable);
		// Released inside the capture, so that the destructor's text is caught as well.
		m_Materials.ReleaseProxies();
		const std::string text = spew.Text();
		EXPECT_EQ(CountOf(text, "CDummyMaterialProxy::CDummyMaterialProxy()\n"), 1) << text;
		EXPECT_EQ(CountOf(text, "CDummyMaterialProxy::Init( material = \"test/dummy\" )\n"), 1) << text;
		char bound[64];
		// The expected text is made with %p too, because the form of a printed pointer differs
		// between C libraries.
		std::snprintf(bound, sizeof(bound), "CDummyMaterialProxy::OnBind( %p )\n", static_cast<void *>(&renderable));
		EXPECT_EQ(CountOf(text, bound), 1) << text;
		EXPECT_EQ(CountOf(text, "CDummyMaterialProxy::~CDummyMaterialProxy()\n"), 1) << text;
		// The reported line is counted in the material text the fixture builds, so a change to
		// that layout changes this message.
		EXPECT_EQ(CountOf(text, "proxy \"Camo\" (line 8) cannot work with it"), 1) << text;
		// A single refusal in the whole text, already matched to Camo, means that Dummy and Empty
		// were accepted.
		EXPECT_EQ(CountOf(text, "cannot work with it"), 1) << "Empty works: " << text;
	}
	SetDeveloperLevel(nDeveloper);
}
} // namespace
