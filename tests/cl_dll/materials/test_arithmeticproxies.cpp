// The arithmetic and generator proxies on the cases that mark their edges:
// a zero divisor keeps the first source and integers divide toward zero,
// "Clamp" swaps limits given the wrong way round, "Frac" keeps the sign,
// vectors combine component by component, "Sine" with period 0 runs with
// period 1 and gives its midpoint at its time offset, "LessOrEqual" picks
// "lessEqualVar" on equal sources; "MatrixRotate" about a zero axis turns
// about z and "TextureTransform" rotating 90 degrees turns about the centre.
#include "proxyfixture.h"

#include <cmath>
#include <string>

namespace
{
using proxytest::ProxyTest;

TEST_F(ProxyTest, SourceCombinationsStoreTheirResults)
{
	// Seven over two gives 3, and minus seven over two gives -3, not -4. Limits of 5 and 1 act as
	// 1 to 5, so 7 becomes 5, 0 becomes 1 and 3.5 stays. "Exponential" would reach 2 times e to
	// the power 0 + 1, about 5.44, and is held at its "maxVal" of 5. "Frac" of -1.25 drops the
	// whole part -1 and leaves -0.25.
	const struct
	{
		// A row may set "$out" or "$vec" itself, ahead of the defaults appended below. The "Add"
		// row does so to get a result of four components.
		const char *m_pszVariables;
		const char *m_pszProxy;
		// A scalar read as a vector fills all four places, hence the repeated numbers; a vector of
		// three reads 0 in the fourth. In the "Add" row the fourth place is the first source's 4,
		// not the sum 44.
		std::array<float, 4> m_Expected;
	} cases[] = {
		{"\"$a\" \"3.0\"\n\"$b\" \"0.0\"", "\"Divide\" { \"srcVar1\" \"$a\" \"srcVar2\" \"$b\" \"resultVar\" \"$out\" }",
		 {3.0f, 3.0f, 3.0f, 3.0f}},
		{"\"$a\" \"7\"\n\"$b\" \"2\"\n\"$out\" \"0\"", "\"Divide\" { \"srcVar1\" \"$a\" \"srcVar2\" \"$b\" \"resultVar\" \"$out\" }",
		 {3.0f, 3.0f, 3.0f, 3.0f}},
		{"\"$a\" \"-7\"\n\"$b\" \"2\"\n\"$out\" \"0\"", "\"Divide\" { \"srcVar1\" \"$a\" \"srcVar2\" \"$b\" \"resultVar\" \"$out\" }",
		 {-3.0f, -3.0f, -3.0f, -3.0f}},
		{"\"$a\" \"7\"\n\"$b\" \"0\"\n\"$out\" \"0\"", "\"Divide\" { \"srcVar1\" \"$a\" \"srcVar2\" \"$b\" \"resultVar\" \"$out\" }",
		 {7.0f, 7.0f, 7.0f, 7.0f}},
		{"\"$a\" \"[1 2 3 4]\"\n\"$b\" \"[10 20 30 40]\"\n\"$vec\" \"[0 0 0 0]\"",
		 "\"Add\" { \"srcVar1\" \"$a\" \"srcVar2\" \"$b\" \"resultVar\" \"$vec\" }", {11.0f, 22.0f, 33.0f, 4.0f}},
		{"\"$a\" \"[1 2 3]\"\n\"$b\" \"[1 1 1]\"",
		 "\"Subtract\" { \"srcVar1\" \"$a\" \"srcVar2\" \"$b\" \"resultVar\" \"$vec\" }", {0.0f, 1.0f, 2.0f, 0.0f}},
		{"\"$a\" \"1.5\"\n\"$b\" \"4\"", "\"Multiply\" { \"srcVar1\" \"$a\" \"srcVar2\" \"$b\" \"resultVar\" \"$out\" }",
		 {6.0f, 6.0f, 6.0f, 6.0f}},
		{"\"$a\" \"7.0\"", "\"Clamp\" { \"srcVar1\" \"$a\" \"min\" \"5\" \"max\" \"1\" \"resultVar\" \"$out\" }",
		 {5.0f, 5.0f, 5.0f, 5.0f}},
		{"\"$a\" \"0.0\"", "\"Clamp\" { \"srcVar1\" \"$a\" \"min\" \"5\" \"max\" \"1\" \"resultVar\" \"$out\" }",
		 {1.0f, 1.0f, 1.0f, 1.0f}},
		{"\"$a\" \"3.5\"", "\"Clamp\" { \"srcVar1\" \"$a\" \"min\" \"5\" \"max\" \"1\" \"resultVar\" \"$out\" }",
		 {3.5f, 3.5f, 3.5f, 3.5f}},
		{"\"$a\" \"-1.25\"", "\"Frac\" { \"srcVar1\" \"$a\" \"resultVar\" \"$out\" }", {-0.25f, -0.25f, -0.25f, -0.25f}},
		{"\"$a\" \"-2.5\"", "\"Abs\" { \"srcVar1\" \"$a\" \"resultVar\" \"$out\" }", {2.5f, 2.5f, 2.5f, 2.5f}},
		{"\"$a\" \"0.0\"",
		 "\"Exponential\" { \"srcVar1\" \"$a\" \"scale\" \"2\" \"offset\" \"1\" \"maxVal\" \"5\" \"resultVar\" \"$out\" }",
		 {5.0f, 5.0f, 5.0f, 5.0f}},
		{"\"$a\" \"2\"\n\"$b\" \"2\"\n\"$le\" \"[1 2 3]\"\n\"$gt\" \"[4 5 6]\"",
		 "\"LessOrEqual\" { \"srcVar1\" \"$a\" \"srcVar2\" \"$b\" \"lessEqualVar\" \"$le\" \"greaterVar\" \"$gt\" "
		 "\"resultVar\" \"$vec\" }",
		 {1.0f, 2.0f, 3.0f, 0.0f}},
		{"\"$a\" \"3\"\n\"$b\" \"2\"\n\"$le\" \"[1 2 3]\"\n\"$gt\" \"[4 5 6]\"",
		 "\"LessOrEqual\" { \"srcVar1\" \"$a\" \"srcVar2\" \"$b\" \"lessEqualVar\" \"$le\" \"greaterVar\" \"$gt\" "
		 "\"resultVar\" \"$vec\" }",
		 {4.0f, 5.0f, 6.0f, 0.0f}},
	};
	int nMaterial = 0;
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(std::string(entry.m_pszVariables) + " " + entry.m_pszProxy);
		// Materials are found by name, so a new number for each row keeps it from meeting the
		// material of an earlier one.
		IQMaterial *pMaterial = ProxyMaterial("test/combine" + std::to_string(nMaterial++),
											  std::string(entry.m_pszVariables) +
												  "\n\"$out\" \"0.5\"\n\"$vec\" \"[0 0 0]\"",
											  entry.m_pszProxy);
		Bind(pMaterial);
		// The row's result variable is recognised by its quoted name in the proxy text, so a row
		// that stores into "$vec" must not be written to name it for any other purpose.
		const char *pszResult = std::string(entry.m_pszProxy).find("\"$vec\"") != std::string::npos ? "$vec" : "$out";
		// A bracket among the variables marks a row that works with vectors, which the type check
		// below passes over.
		const bool bVector = std::string(entry.m_pszVariables).find('[') != std::string::npos;
		const std::array<float, 4> result = Vec(pMaterial, pszResult);
		for (int i = 0; i < 4; ++i)
			EXPECT_NEAR(result[i], entry.m_Expected[i], 1e-5f) << "component " << i;
		if (!bVector)
		{
			// The integer rows start with "$out" as the integer 0, yet the result must end as a
			// float, even where the division itself was done in integers.
			EXPECT_EQ(Var(pMaterial, pszResult)->GetType(), MATERIAL_VAR_TYPE_FLOAT);
		}
	}
}

TEST_F(ProxyTest, AResultTheFileDoesNotSetTakesTheSourcesKind)
{
	// The sources are the integers 7 and 2 and the vector [1 2]. "Divide" works in integers but
	// leaves a float 3, while "Equals" copies the integer 7 as it is. "Add" gives [2 4], with the
	// places past its two components read as 0.
	const struct
	{
		const char *m_pszProxy;
		MaterialVarType_t m_eType;
		std::array<float, 4> m_Expected;
	} cases[] = {
		{"\"Divide\" { \"srcVar1\" \"$seven\" \"srcVar2\" \"$two\" \"resultVar\" \"$new\" }", MATERIAL_VAR_TYPE_FLOAT,
		 {3.0f, 3.0f, 3.0f, 3.0f}},
		{"\"Equals\" { \"srcVar1\" \"$seven\" \"resultVar\" \"$new\" }", MATERIAL_VAR_TYPE_INT, {7.0f, 7.0f, 7.0f, 7.0f}},
		{"\"Add\" { \"srcVar1\" \"$vec\" \"srcVar2\" \"$vec\" \"resultVar\" \"$new\" }", MATERIAL_VAR_TYPE_VECTOR,
		 {2.0f, 4.0f, 0.0f, 0.0f}},
		{"\"Sine\" { \"resultVar\" \"$new\" \"sinePeriod\" \"4\" }", MATERIAL_VAR_TYPE_FLOAT, {0.5f, 0.5f, 0.5f, 0.5f}},
	};
	// With a period of 4, time 4 is one whole turn: the sine is back at 0, and the default range
	// of 0 to 1 gives its midpoint, 0.5.
	SetTime(4.0f);
	int nMaterial = 0;
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_pszProxy);
		IQMaterial *pMaterial = ProxyMaterial("test/undefined" + std::to_string(nMaterial++),
											  "\"$seven\" \"7\"\n\"$two\" \"2\"\n\"$vec\" \"[1 2]\"", entry.m_pszProxy);
		// The variable exists as soon as the material is loaded, because the proxy names it, but
		// it has no kind until the first bind.
		EXPECT_EQ(Var(pMaterial, "$new")->GetType(), MATERIAL_VAR_TYPE_UNDEFINED);
		Bind(pMaterial);
		EXPECT_EQ(Var(pMaterial, "$new")->GetType(), entry.m_eType);
		const std::array<float, 4> result = Vec(pMaterial, "$new");
		for (int i = 0; i < 4; ++i)
			EXPECT_NEAR(result[i], entry.m_Expected[i], 1e-5f) << "component " << i;
	}
}

TEST_F(ProxyTest, AnIntegerResultOfClampOrEqualsStaysAnInteger)
{
	// Clamping 9 to 1.5 .. 4.5 gives 4.5, which an integer result holds as 4. "Frac" of the
	// integer 9 leaves 9, not a fraction of 0.
	const struct
	{
		const char *m_pszProxy;
		int m_nExpected;
	} cases[] = {
		{"\"Clamp\" { \"srcVar1\" \"$a\" \"min\" \"1.5\" \"max\" \"4.5\" \"resultVar\" \"$n\" }", 4},
		{"\"Equals\" { \"srcVar1\" \"$a\" \"resultVar\" \"$n\" }", 9},
		{"\"Frac\" { \"srcVar1\" \"$a\" \"resultVar\" \"$n\" }", 9},
	};
	int nMaterial = 0;
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_pszProxy);
		// "$n" is written as a whole number, which makes it an integer before the proxy stores
		// into it.
		IQMaterial *pMaterial =
			ProxyMaterial("test/integer" + std::to_string(nMaterial++), "\"$a\" \"9\"\n\"$n\" \"0\"", entry.m_pszProxy);
		Bind(pMaterial);
		EXPECT_EQ(Var(pMaterial, "$n")->GetType(), MATERIAL_VAR_TYPE_INT);
		EXPECT_EQ(Var(pMaterial, "$n")->GetIntValue(), entry.m_nExpected);
	}
}

TEST_F(ProxyTest, TheClockProxiesFollowTheCurrentTime)
{
	// With period 0 taken as 1 and an offset of 15, time 15 is the start of a turn, so the range 1
	// to 3 gives 2. At 15.25, a quarter turn on, it gives 3. With period 4, time 3 is three
	// quarters of a turn, the lowest point, 0. The ramp is 2 times 2.5 plus 1, which is 6. The
	// noise rows have equal limits, so their random value has one possible outcome.
	const struct
	{
		const char *m_pszProxy;
		float m_flTime;
		float m_flExpected;
	} cases[] = {
		{"\"Sine\" { \"sinePeriod\" \"0\" \"sineMin\" \"1\" \"sineMax\" \"3\" \"timeOffset\" \"15\" \"resultVar\" "
		 "\"$out\" }",
		 15.0f, 2.0f},
		{"\"Sine\" { \"sinePeriod\" \"0\" \"sineMin\" \"1\" \"sineMax\" \"3\" \"resultVar\" \"$out\" }", 15.25f, 3.0f},
		{"\"Sine\" { \"sinePeriod\" \"4\" \"resultVar\" \"$out\" }", 3.0f, 0.0f},
		{"\"LinearRamp\" { \"rate\" \"2\" \"initialValue\" \"1\" \"resultVar\" \"$out\" }", 2.5f, 6.0f},
		{"\"CurrentTime\" { \"resultVar\" \"$out\" }", 7.25f, 7.25f},
		{"\"UniformNoise\" { \"minVal\" \"4\" \"maxVal\" \"4\" \"resultVar\" \"$out\" }", 1.0f, 4.0f},
		{"\"GaussianNoise\" { \"minVal\" \"2\" \"maxVal\" \"2\" \"resultVar\" \"$out\" }", 1.0f, 2.0f},
	};
	int nMaterial = 0;
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_pszProxy);
		// The clock must be set before the bind, as that is when the proxy computes its value.
		SetTime(entry.m_flTime);
		// No row expects -1, so a proxy that stored nothing would fail the comparison.
		IQMaterial *pMaterial =
			ProxyMaterial("test/clock" + std::to_string(nMaterial++), "\"$out\" \"-1.0\"", entry.m_pszProxy);
		Bind(pMaterial);
		EXPECT_NEAR(Float(pMaterial, "$out"), entry.m_flExpected, 1e-4f);
	}
}

// The matrix a variable holds applied to the column vector.
std::array<float, 4> Apply(const IQMaterialVar *pVar, const std::array<float, 4> &column)
{
	// The matrix is stored column by column: the element at a row and column is at column * 4 +
	// row, so a translation along x is at index 12.
	const float *pflColumns = pVar->GetMatrixValue();
	std::array<float, 4> out{};
	for (int row = 0; row < 4; ++row)
		for (int col = 0; col < 4; ++col)
			out[row] += pflColumns[col * 4 + row] * column[col];
	return out;
}

TEST_F(ProxyTest, TheMatrixProxiesTurnAsTheyShould)
{
	// Texture coordinates turn and scale about (0.5, 0.5). Rotating by 90 takes (1, 0.5), which is
	// (0.5, 0) from the centre, to (0, 0.5) from it, that is (0.5, 1). Scaling (1, 1) by 2 gives
	// (1.5, 1.5), and the shift of 0.25 comes after the scaling, giving 1.75. "$none" is set
	// nowhere in the file, so its row must leave the point where it was.
	const struct
	{
		const char *m_pszProxy;
		// The last component is 1 so that the translation part of the matrix takes effect.
		std::array<float, 4> m_In;
		std::array<float, 4> m_Out;
	} cases[] = {
		{"\"MatrixRotate\" { \"axisVar\" \"$zero\" \"angle\" \"90\" \"resultVar\" \"$m\" }", {1, 0, 0, 1}, {0, 1, 0, 1}},
		{"\"MatrixRotate\" { \"axisVar\" \"$x\" \"angle\" \"90\" \"resultVar\" \"$m\" }", {0, 1, 0, 1}, {0, 0, 1, 1}},
		{"\"TextureTransform\" { \"rotateVar\" \"$ninety\" \"resultVar\" \"$m\" }", {1, 0.5f, 0, 1}, {0.5f, 1, 0, 1}},
		{"\"TextureTransform\" { \"scaleVar\" \"$two\" \"translateVar\" \"$shift\" \"resultVar\" \"$m\" }",
		 {1, 1, 0, 1}, {1.75f, 1.5f, 0, 1}},
		{"\"TextureTransform\" { \"rotateVar\" \"$none\" \"resultVar\" \"$m\" }", {0.25f, 0.75f, 0, 1}, {0.25f, 0.75f, 0, 1}},
	};
	int nMaterial = 0;
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_pszProxy);
		IQMaterial *pMaterial = ProxyMaterial("test/matrix" + std::to_string(nMaterial++),
											  "\"$zero\" \"[0 0 0]\"\n\"$x\" \"[1 0 0]\"\n\"$ninety\" \"90\"\n"
											  "\"$two\" \"[2 2]\"\n\"$shift\" \"[0.25 0]\"\n\"$m\" \"0\"",
											  entry.m_pszProxy);
		Bind(pMaterial);
		// "$m" starts as the integer 0, so the proxy has to change its kind. The check is an
		// ASSERT because Apply goes on to read sixteen floats from it.
		ASSERT_EQ(Var(pMaterial, "$m")->GetType(), MATERIAL_VAR_TYPE_MATRIX);
		const std::array<float, 4> out = Apply(Var(pMaterial, "$m"), entry.m_In);
		for (int i = 0; i < 4; ++i)
			EXPECT_NEAR(out[i], entry.m_Out[i], 1e-5f) << "component " << i;
	}
}
} // namespace
