// Flex rules in description texts: each rule's expression compiled into the
// operations of its record, the descriptors the rules compute, and the faults
// an expression can have.
#include "modelcompilertestsupport.h"

#include "game_shared/studio/studioflex.h"
#include "modelcompiler/modelcompile.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Checks how "flexrule" blocks are compiled, from a description text to the records in the model
// header. FlexRuleModel wraps the rules under test in a model that has two controllers. Good texts
// go through CompileForTest, and their operations and descriptors are read back from the header.
// Faulty texts go to CompileModelDescription directly, so that its error text can be compared. The
// order of these two controllers matters, because "raise" is expected as index 0 and "droop" as
// index 1. The capital in "Droop" makes lower-case expressions depend on a lookup that ignores
// case.
const char *const FLEX_CONTROLLERS = "\"flexcontroller\" { \"name\" \"raise\" \"type\" \"eyes\" }\n"
									 "\"flexcontroller\" { \"name\" \"Droop\" \"type\" \"eyes\" }\n";

// One float stands for either the constant's value or the controller or descriptor index,
// depending on the operation. Arithmetic operations carry 0 here, and that 0 is not compared.
struct ExpectedOp_t
{
	int m_nOp;
	float m_flValueOrIndex;
};

std::string FlexRuleModel(const std::string &rules)
{
	return std::string("{\n") + FLEX_CONTROLLERS + rules + "}\n";
}
} // namespace

TEST(FlexRuleTest, ExpressionsCompileToStackOperations)
{
	struct Case
	{
		const char *m_pszExpression;
		std::vector<ExpectedOp_t> m_Ops;
	};
	// Operands come before their operator, as a stack needs them. In "raise + droop * 2" the
	// multiply is emitted before the add, while the brackets of "(raise + droop) / 2" put the add
	// first. A leading minus becomes 0 minus the value. "1 - 2 - 3" must group from the left: (1 -
	// 2) - 3 is -4, whereas 1 - (2 - 3) would be 2.
	const Case cases[] = {
		{"raise", {{FLEXOP_CONTROLLER, 0}}},
		{"0.25", {{FLEXOP_CONSTANT, 0.25f}}},
		{"raise - droop",
		 {{FLEXOP_CONTROLLER, 0}, {FLEXOP_CONTROLLER, 1}, {FLEXOP_SUBTRACT, 0}}},
		{"raise + droop * 2",
		 {{FLEXOP_CONTROLLER, 0},
		  {FLEXOP_CONTROLLER, 1},
		  {FLEXOP_CONSTANT, 2.0f},
		  {FLEXOP_MULTIPLY, 0},
		  {FLEXOP_ADD, 0}}},
		{"(raise + droop) / 2",
		 {{FLEXOP_CONTROLLER, 0},
		  {FLEXOP_CONTROLLER, 1},
		  {FLEXOP_ADD, 0},
		  {FLEXOP_CONSTANT, 2.0f},
		  {FLEXOP_DIVIDE, 0}}},
		{"-%first", {{FLEXOP_CONSTANT, 0.0f}, {FLEXOP_DESCRIPTOR, 0}, {FLEXOP_SUBTRACT, 0}}},
		{"1 - 2 - 3",
		 {{FLEXOP_CONSTANT, 1.0f},
		  {FLEXOP_CONSTANT, 2.0f},
		  {FLEXOP_SUBTRACT, 0},
		  {FLEXOP_CONSTANT, 3.0f},
		  {FLEXOP_SUBTRACT, 0}}},
	};
	for (const Case &c : cases)
	{
		// The leading rule computes "first", which gives "%first" a descriptor to name, at index
		// 0. The expression under test is therefore rule 1 and computes descriptor 1.
		const CompiledImage_t compiled =
			CompileForTest(FlexRuleModel("\"flexrule\" { \"flex\" \"first\" \"expression\" \"raise\" }\n"
										 "\"flexrule\" { \"flex\" \"second\" \"expression\" \"" +
										 std::string(c.m_pszExpression) + "\" }\n"));
		const StudioHeader_t &header = compiled.Header();
		ASSERT_EQ(header.m_nFlexRules, 2) << c.m_pszExpression;
		const StudioFlexRule_t &rule = header.FlexRule(1);
		EXPECT_EQ(rule.m_nFlexDesc, 1) << c.m_pszExpression;
		// This has to stop the test on a mismatch, because the loop below uses the record's count
		// to index the expected operations.
		ASSERT_EQ(rule.m_nOps, static_cast<int>(c.m_Ops.size())) << c.m_pszExpression;
		for (int o = 0; o < rule.m_nOps; ++o)
		{
			EXPECT_EQ(rule.Op(o).m_nOp, c.m_Ops[o].m_nOp) << c.m_pszExpression << " op " << o;
			// The operation decides which member of the record is meaningful: a float for
			// constants, an integer for controllers and descriptors. Exact comparison works
			// because the constants used, such as 0.25 and 2, have exact float values.
			if (rule.Op(o).m_nOp == FLEXOP_CONSTANT)
			{
				EXPECT_EQ(rule.Op(o).m_flValue, c.m_Ops[o].m_flValueOrIndex) << c.m_pszExpression << " op " << o;
			}
			else if (rule.Op(o).m_nOp == FLEXOP_CONTROLLER || rule.Op(o).m_nOp == FLEXOP_DESCRIPTOR)
			{
				EXPECT_EQ(rule.Op(o).m_nIndex, static_cast<int>(c.m_Ops[o].m_flValueOrIndex))
					<< c.m_pszExpression << " op " << o;
			}
		}
	}
}

TEST(FlexRuleTest, RulesNameTheDescriptorsTheyCompute)
{
	// "LID" matches "lid" without regard to case, so the third rule computes descriptor 0 again
	// instead of adding a third. It may also read "%lid" in its own expression, because the first
	// rule has already made that descriptor.
	const CompiledImage_t compiled =
		CompileForTest(FlexRuleModel("\"flexrule\" { \"flex\" \"lid\" \"expression\" \"raise\" }\n"
									 "\"flexrule\" { \"flex\" \"blink\" \"expression\" \"%lid * 0.5\" }\n"
									 "\"flexrule\" { \"flex\" \"LID\" \"expression\" \"%lid + droop\" }\n"));
	const StudioHeader_t &header = compiled.Header();
	ASSERT_EQ(header.m_nFlexDescs, 2) << "a descriptor computed twice is one descriptor";
	EXPECT_STREQ(header.FlexDesc(0).Name(), "lid");
	EXPECT_STREQ(header.FlexDesc(1).Name(), "blink");
	ASSERT_EQ(header.m_nFlexRules, 3);
	EXPECT_EQ(header.FlexRule(0).m_nFlexDesc, 0);
	EXPECT_EQ(header.FlexRule(1).m_nFlexDesc, 1);
	EXPECT_EQ(header.FlexRule(2).m_nFlexDesc, 0);

	// Descriptors come from rules alone: the two controllers by themselves produce none.
	const CompiledImage_t plain = CompileForTest(std::string("{\n") + FLEX_CONTROLLERS + "}\n");
	EXPECT_EQ(plain.Header().m_nFlexDescs, 0);
	EXPECT_EQ(plain.Header().m_nFlexRules, 0);
}

TEST(FlexRuleTest, AFaultyRuleIsRefusedWithFileAndLine)
{
	struct Case
	{
		std::string m_Rule;
		const char *m_pszError;
	};
	// A rule cannot read the descriptor it is the first to compute, so "%a" inside rule "a" is
	// unknown. An unexpected text is reported by its first character alone, hence "d" for "droop".
	// An empty expression fails the same way as one that stops after an operator. The 40 nested
	// brackets are balanced, so it is their depth that is refused. Where a rule lacks its "flex"
	// or its block, the message has no rule name to quote.
	const Case cases[] = {
		{"\"flexrule\" { \"flex\" \"a\" \"expression\" \"smile\" }", "m.txt:4: flex rule \"a\": no flex controller named \"smile\""},
		{"\"flexrule\" { \"flex\" \"a\" \"expression\" \"%a\" }", "m.txt:4: flex rule \"a\": no flex descriptor named \"a\""},
		{"\"flexrule\" { \"flex\" \"a\" \"expression\" \"(raise\" }", "m.txt:4: flex rule \"a\": a \"(\" is not closed"},
		{"\"flexrule\" { \"flex\" \"a\" \"expression\" \"raise droop\" }", "m.txt:4: flex rule \"a\": unexpected \"d\""},
		{"\"flexrule\" { \"flex\" \"a\" \"expression\" \"raise *\" }",
		 "m.txt:4: flex rule \"a\": the expression ends where a value is expected"},
		{"\"flexrule\" { \"flex\" \"a\" \"expression\" \"\" }",
		 "m.txt:4: flex rule \"a\": the expression ends where a value is expected"},
		{"\"flexrule\" { \"flex\" \"a\" \"expression\" \"1..2\" }", "m.txt:4: flex rule \"a\": \"1..2\" is not a number"},
		{"\"flexrule\" { \"flex\" \"a\" \"expression\" \"raise + #\" }", "m.txt:4: flex rule \"a\": unexpected \"#\""},
		{"\"flexrule\" { \"flex\" \"a\" \"expression\" \"" + std::string(40, '(') + "1" + std::string(40, ')') + "\" }",
		 "m.txt:4: flex rule \"a\": the expression nests too deep"},
		{"\"flexrule\" { \"expression\" \"raise\" }", "m.txt:4: the flex rule needs a \"flex\" and an \"expression\""},
		{"\"flexrule\" \"raise\"", "m.txt:4: \"flexrule\" must be followed by a block '{ ... }'"},
	};
	for (const Case &c : cases)
	{
		std::vector<unsigned char> bytes;
		std::string error;
		// The file name passed here is the prefix expected in the messages; the text itself comes
		// from memory.
		EXPECT_FALSE(CompileModelDescription(FlexRuleModel(c.m_Rule + "\n"), "m.txt", bytes, error))
			<< c.m_pszError;
		EXPECT_EQ(error, c.m_pszError);
	}
}
