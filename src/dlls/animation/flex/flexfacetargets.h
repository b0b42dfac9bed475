// The face targets of the flex test stands (the flex cycler and the face-test
// actor): the "flex_expression" words and built-in expressions that set them,
// and the easing of the controllers' weights toward them.
#pragma once

#include "dlls/animation/flex/flexcyclerexpressions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

class CBaseFlex;

// Each controller's weight a random part of the way to its target.
void MoveFlexWeightsTowardTargets(CBaseFlex &flex, std::span<const float> targets, int controllers);
// The answer to "?": the controllers' names printed, and the expression text cleared.
void ListFlexControllersForExpression(CBaseFlex &flex, int controllers);

// Built-in expression number expression (out of range: nothing) as targets;
// findFlex answers a controller's index by its name, -1 for none.
template <typename FindFlex>
void SetBuiltInExpressionTargets(std::span<float> targets, int expression, FindFlex findFlex)
{
	if (expression < 0 || expression >= FLEX_CYCLER_EXPRESSIONS)
		return;
	std::fill(targets.begin(), targets.end(), 0.0f);
	for (int row = 0; row < FLEX_CYCLER_EXPRESSION_NAMES; ++row)
	{
		const FlexCyclerExpressionRow &entry = FlexCyclerExpressionTable()[row];
		const int index = findFlex(entry.m_pszName);
		if (index != -1)
			targets[index] = entry.m_flWeights[expression];
	}
}

// The words of an expression text, '+' parting them as a space does: "-"
// relaxes every target, "?" lists the controllers, a controller's name (as
// findFlex finds it) raises its target fully.
template <typename FindFlex>
void ApplyExpressionWords(CBaseFlex &flex, std::span<float> targets, int controllers, const char *pszText,
						  FindFlex findFlex)
{
	char szText[128];
	snprintf(szText, sizeof(szText), "%s", pszText);
	std::replace(szText, szText + strlen(szText), '+', ' ');
	const char *pszCursor = szText;
	char szWord[32];
	int consumed = 0;
	while (sscanf(pszCursor, "%31s%n", szWord, &consumed) == 1)
	{
		pszCursor += consumed;
		if (strcmp(szWord, "-") == 0)
			std::fill(targets.begin(), targets.end(), 0.0f);
		else if (strcmp(szWord, "?") == 0)
			ListFlexControllersForExpression(flex, controllers);
		else if (const int index = findFlex(szWord); index != -1)
			targets[index] = 1.0f;
	}
}
