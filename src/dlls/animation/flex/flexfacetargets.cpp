/*
 * Eases controller weights toward their targets and lists controller names on request.
 */
#include "dlls/animation/flex/flexfacetargets.h"

#include "dlls/entities/animation/baseflex.h"
#include "dlls/entities/animation/flexconvars.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/random.h"

void MoveFlexWeightsTowardTargets(CBaseFlex &flex, std::span<const float> targets, int controllers)
{
	// The targets must hold at least this many values.
	for (int i = 0; i < controllers; ++i)
	{
		float weight = flex.GetFlexWeight(i);
		// Covers a quarter to half of the gap, so 0 moving to 1 first reaches 0.25 to 0.5 and
		// cannot overshoot.
		if (weight != targets[i])
			weight += (targets[i] - weight) / RandomFloat(2.0f, 4.0f);
		flex.SetFlexWeight(i, std::clamp(weight, 0.0f, 1.0f));
	}
}

void ListFlexControllersForExpression(CBaseFlex &flex, int controllers)
{
	for (int i = 0; i < controllers; ++i)
		Msg("\"%s\" ", flex.FlexControllerName(i));
	Msg("\n");
	// Without this, a caller that applies the text on every think would print the list each time.
	flex_expression.SetValue("");
}
