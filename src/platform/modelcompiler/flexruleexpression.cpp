/*
 * Compiles by recursive descent, appending operations while it reads: Sum takes its operands from
 * Product, Product from Factor, and Factor goes back to Sum for parentheses. Operands are appended
 * before their operator, which gives the order a stack needs. The methods share one read position
 * and one output list. A fault at any depth is thrown as FlexExpressionFault_t, and
 * CompileFlexRuleExpression turns it into a false return.
 */
#include "flexruleexpression.h"

#include "game_shared/studio/studioflex.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace
{
// Expressions nest at most this deep, so that a hostile text cannot exhaust the stack.
constexpr int MAX_FLEX_EXPRESSION_DEPTH = 32;

struct FlexExpressionFault_t
{
	std::string m_Reason;
};

// Good for one Compile, since the position is not reset. The text and lists are only referred to
// and must outlive it.
class CFlexExpressionCompiler
{
public:
	CFlexExpressionCompiler(std::string_view text, const std::vector<FlexControllerDesc_t> &controllers,
							const std::vector<std::string> &descriptors, std::vector<FlexOpDesc_t> &ops)
		: m_Text(text), m_Controllers(controllers), m_Descriptors(descriptors), m_Ops(ops)
	{
	}

	void Compile()
	{
		Sum(0);
		SkipSpace();
		// Sum stops at the first character it can't use, so "a b" or a stray ")" is caught here.
		if (m_nPos < m_Text.size())
			Fail("unexpected \"" + std::string(1, m_Text[m_nPos]) + "\"");
	}

private:
	// Being noreturn, it lets Find and FindController end in a failure without a return value.
	[[noreturn]] void Fail(const std::string &reason) { throw FlexExpressionFault_t{reason}; }

	void SkipSpace()
	{
		while (m_nPos < m_Text.size() && std::isspace(static_cast<unsigned char>(m_Text[m_nPos])))
			++m_nPos;
	}
	// Skips spaces even when the character doesn't match, but consumes the character only on a
	// match.
	bool Accept(char c)
	{
		SkipSpace();
		if (m_nPos < m_Text.size() && m_Text[m_nPos] == c)
		{
			++m_nPos;
			return true;
		}
		return false;
	}

	// The loop makes equal operators group from the left: "a - b - c" becomes a b - c -.
	void Sum(int nDepth)
	{
		Product(nDepth);
		for (;;)
		{
			if (Accept('+'))
				Binary(&CFlexExpressionCompiler::Product, nDepth, FLEXOP_ADD);
			else if (Accept('-'))
				Binary(&CFlexExpressionCompiler::Product, nDepth, FLEXOP_SUBTRACT);
			else
				return;
		}
	}
	void Product(int nDepth)
	{
		Factor(nDepth);
		for (;;)
		{
			if (Accept('*'))
				Binary(&CFlexExpressionCompiler::Factor, nDepth, FLEXOP_MULTIPLY);
			else if (Accept('/'))
				Binary(&CFlexExpressionCompiler::Factor, nDepth, FLEXOP_DIVIDE);
			else
				return;
		}
	}
	// Compiles the right operand one level tighter, then appends the operator, so "a + b * c"
	// becomes a b c * +.
	void Binary(void (CFlexExpressionCompiler::*pfnOperand)(int), int nDepth, int nOp)
	{
		(this->*pfnOperand)(nDepth);
		m_Ops.push_back(FlexOpDesc_t{nOp, 0, 0.0f});
	}
	void Factor(int nDepth)
	{
		// Each parenthesis or unary minus adds a level: 31 nested parentheses around a value pass,
		// 32 fail.
		if (nDepth >= MAX_FLEX_EXPRESSION_DEPTH)
			Fail("the expression nests too deep");
		SkipSpace();
		if (m_nPos >= m_Text.size())
			Fail("the expression ends where a value is expected");
		if (Accept('('))
		{
			Sum(nDepth + 1);
			if (!Accept(')'))
				Fail("a \"(\" is not closed");
		}
		else if (Accept('-'))
		{
			// There is no negate operation here, so "-a" is written as 0 a -.
			m_Ops.push_back(FlexOpDesc_t{FLEXOP_CONSTANT, 0, 0.0f});
			Factor(nDepth + 1);
			m_Ops.push_back(FlexOpDesc_t{FLEXOP_SUBTRACT, 0, 0.0f});
		}
		else if (Accept('%'))
			m_Ops.push_back(FlexOpDesc_t{FLEXOP_DESCRIPTOR, Find(Name(), m_Descriptors, "flex descriptor"), 0.0f});
		else if (std::isdigit(static_cast<unsigned char>(m_Text[m_nPos])) || m_Text[m_nPos] == '.')
			m_Ops.push_back(FlexOpDesc_t{FLEXOP_CONSTANT, 0, Number()});
		else
			m_Ops.push_back(FlexOpDesc_t{FLEXOP_CONTROLLER, FindController(Name()), 0.0f});
	}

	// Doesn't skip spaces, so "% blink" is refused.
	std::string Name()
	{
		const size_t nStart = m_nPos;
		while (m_nPos < m_Text.size() &&
			   (std::isalnum(static_cast<unsigned char>(m_Text[m_nPos])) || m_Text[m_nPos] == '_' || m_Text[m_nPos] == '.'))
			++m_nPos;
		if (m_nPos == nStart)
			Fail(m_nPos < m_Text.size() ? "unexpected \"" + std::string(1, m_Text[m_nPos]) + "\""
										: "the expression ends where a name is expected");
		return std::string(m_Text.substr(nStart, m_nPos - nStart));
	}
	// Takes digits and dots only. "1.2.3" fails because strtod stops at the second dot, and "1e3"
	// is read as 1 with "e3" left over as a fault. The upper bound keeps the value within a
	// float's range.
	float Number()
	{
		const size_t nStart = m_nPos;
		while (m_nPos < m_Text.size() && (std::isdigit(static_cast<unsigned char>(m_Text[m_nPos])) || m_Text[m_nPos] == '.'))
			++m_nPos;
		const std::string digits(m_Text.substr(nStart, m_nPos - nStart));
		char *pEnd = nullptr;
		const double value = std::strtod(digits.c_str(), &pEnd);
		if (*pEnd || !std::isfinite(value) || value > 1e30)
			Fail("\"" + digits + "\" is not a number");
		return static_cast<float>(value);
	}
	// The operation stores the index found, so the list's order must match the model's numbering.
	int Find(const std::string &name, const std::vector<std::string> &names, const char *pszWhat)
	{
		for (size_t i = 0; i < names.size(); ++i)
		{
			if (strcasecmp(names[i].c_str(), name.c_str()) == 0)
				return static_cast<int>(i);
		}
		Fail(std::string("no ") + pszWhat + " named \"" + name + "\"");
	}
	int FindController(const std::string &name)
	{
		for (size_t i = 0; i < m_Controllers.size(); ++i)
		{
			if (strcasecmp(m_Controllers[i].m_Name.c_str(), name.c_str()) == 0)
				return static_cast<int>(i);
		}
		Fail("no flex controller named \"" + name + "\"");
	}

	std::string_view m_Text;
	size_t m_nPos = 0;
	const std::vector<FlexControllerDesc_t> &m_Controllers;
	const std::vector<std::string> &m_Descriptors;
	std::vector<FlexOpDesc_t> &m_Ops;
};
} // namespace

bool CompileFlexRuleExpression(std::string_view expression, const std::vector<FlexControllerDesc_t> &controllers,
							   const std::vector<std::string> &descriptors, std::vector<FlexOpDesc_t> &ops,
							   std::string &error)
{
	ops.clear();
	try
	{
		CFlexExpressionCompiler(expression, controllers, descriptors, ops).Compile();
	}
	catch (const FlexExpressionFault_t &fault)
	{
		// Operations appended before the fault are dropped, so the caller never gets half an
		// expression.
		ops.clear();
		error = fault.m_Reason;
		return false;
	}
	return true;
}
