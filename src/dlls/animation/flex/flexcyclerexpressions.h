// The flex test cycler's seven built-in facial expressions: a target value
// for each of thirty controller names, by expression number.
#pragma once

constexpr int FLEX_CYCLER_EXPRESSIONS = 7;
constexpr int FLEX_CYCLER_EXPRESSION_NAMES = 30;

struct FlexCyclerExpressionRow
{
	const char *m_pszName;
	float m_flWeights[FLEX_CYCLER_EXPRESSIONS];
};

const FlexCyclerExpressionRow *FlexCyclerExpressionTable();
