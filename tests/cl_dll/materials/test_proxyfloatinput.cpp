// One numeric input of a proxy read straight from its key values: an absent key
// is the default and a number is a constant, neither asking the material; a
// name reads the material's variable, a bracketed index its component (0 past
// the vector's end); a name the material lacks answers false; a key kept as a
// number is a constant whatever it holds.
#include "proxyfixture.h"

#include "cl_dll/materials/framework/proxyfloatinput.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <memory>
#include <string>

namespace proxyfloatinputtest
{
using proxytest::ProxyTest;

struct KeyValuesDeleter
{
	void operator()(KeyValues *pKeyValues) const { pKeyValues->Destroy(); }
};
using KeyValuesPtr = std::unique_ptr<KeyValues, KeyValuesDeleter>;

// A proxy's block with the one key "input" holding the text.
KeyValuesPtr ProxyKeys(const char *pszText)
{
	KeyValuesPtr pKeys(new KeyValues("TestProxy"));
	pKeys->SetString("input", pszText);
	return pKeys;
}

class ProxyFloatInputTest : public ProxyTest
{
protected:
	IQMaterial *InputMaterial()
	{
		return ProxyMaterial("test/floatinput", "\"$alpha\" \"0.75\"\n\"$color\" \"[0.1 0.2 0.3]\"", "");
	}
};

TEST_F(ProxyFloatInputTest, AnAbsentKeyOrANumberIsAConstantWithoutTheMaterial)
{
	const struct
	{
		const char *m_pszText;
		float m_flExpected;
	} cases[] = {{nullptr, 4.0f}, {"0.5", 0.5f}, {"-3", -3.0f}, {"2.5 apples", 2.5f}};
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_pszText ? entry.m_pszText : "(absent)");
		KeyValuesPtr pKeys(new KeyValues("TestProxy"));
		if (entry.m_pszText)
			pKeys->SetString("input", entry.m_pszText);
		CProxyFloatInput input;
		// No material: a lookup would have nothing to find and answer false.
		EXPECT_TRUE(input.Init(nullptr, pKeys.get(), "input", 4.0f));
		EXPECT_FLOAT_EQ(input.GetFloat(), entry.m_flExpected);
	}
}

TEST_F(ProxyFloatInputTest, ANameReadsTheVariableAndAnIndexItsComponent)
{
	IQMaterial *pMaterial = InputMaterial();
	const struct
	{
		const char *m_pszText;
		float m_flExpected;
	} cases[] = {{"$alpha", 0.75f}, {"$color", 0.1f}, {"$color[0]", 0.1f}, {"$color[2]", 0.3f},
				 {"$color[3]", 0.0f}, {"$color[7]", 0.0f}, {"$color[-2]", 0.1f}};
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_pszText);
		KeyValuesPtr pKeys = ProxyKeys(entry.m_pszText);
		CProxyFloatInput input;
		EXPECT_TRUE(input.Init(pMaterial, pKeys.get(), "input", 4.0f));
		EXPECT_FLOAT_EQ(input.GetFloat(), entry.m_flExpected);
	}
	KeyValuesPtr pKeys = ProxyKeys("$alpha");
	CProxyFloatInput input;
	ASSERT_TRUE(input.Init(pMaterial, pKeys.get(), "input"));
	Var(pMaterial, "$alpha")->SetFloatValue(0.25f);
	EXPECT_FLOAT_EQ(input.GetFloat(), 0.25f) << "the variable is read at each use";
}

TEST_F(ProxyFloatInputTest, ANumberKeptAsANumberIsTheConstant)
{
	IQMaterial *pMaterial = InputMaterial();
	KeyValuesPtr pKeys(new KeyValues("TestProxy"));
	pKeys->SetFloat("input", 0.125f);
	pKeys->SetInt("count", 7);
	CProxyFloatInput floatInput;
	CProxyFloatInput intInput;
	EXPECT_TRUE(floatInput.Init(pMaterial, pKeys.get(), "input", 4.0f));
	EXPECT_TRUE(intInput.Init(pMaterial, pKeys.get(), "count", 4.0f));
	EXPECT_FLOAT_EQ(floatInput.GetFloat(), 0.125f);
	EXPECT_FLOAT_EQ(intInput.GetFloat(), 7.0f);
}

TEST_F(ProxyFloatInputTest, ANameTheMaterialLacksAnswersFalse)
{
	IQMaterial *pMaterial = InputMaterial();
	// The bracket past the first 255 characters is not looked for: the whole
	// text is the name, which the material lacks.
	const std::string longName = "$" + std::string(300, 'x') + "[1]";
	for (const char *pszText : {"$missing", "$missing[1]", longName.c_str()})
	{
		SCOPED_TRACE(pszText);
		KeyValuesPtr pKeys = ProxyKeys(pszText);
		CProxyFloatInput input;
		EXPECT_FALSE(input.Init(pMaterial, pKeys.get(), "input", 4.0f));
		EXPECT_FLOAT_EQ(input.GetFloat(), 0.0f) << "the undefined variable is read, not the default";
	}
}
} // namespace proxyfloatinputtest
