/*
 * Holds the target values behind the numbered facial expressions and hands them out as a table of
 * rows. Each row joins a controller name to seven values, so an expression is one column read down
 * all the rows. SetBuiltInExpressionTargets does that reading and skips names for which its lookup
 * answers -1.
 */
#include "dlls/animation/flex/flexcyclerexpressions.h"

namespace
{
// "+3" reads the fourth value of each row: 0.7 for "corner_depressor", 0.3 for "jaw_drop", 0 for
// "tightener". Left and right are separate rows and may differ, as "right_corner_puller" and
// "left_corner_puller" do in column 0. Keep the row count equal to the array size, since a row
// left out would become a null name in the lookup.
const FlexCyclerExpressionRow g_FlexCyclerExpressions[FLEX_CYCLER_EXPRESSION_NAMES] = {
	{"right_lid_raiser", {0.7f, 0.45f, 0.2f, 0.0f, 0.45f, 0.0f, 0.0f}},
	{"left_lid_raiser", {0.56f, 0.45f, 0.2f, 0.0f, 0.45f, 0.0f, 0.0f}},
	{"right_lid_tightener", {0.65f, 0.45f, 0.5f, 0.0f, 0.0f, 0.35f, 0.65f}},
	{"left_lid_tightener", {0.65f, 0.45f, 0.5f, 0.0f, 0.0f, 0.35f, 0.65f}},
	{"right_lid_droop", {0.65f, 0.0f, 0.15f, 0.0f, 0.45f, 0.15f, 0.75f}},
	{"left_lid_droop", {0.585f, 0.0f, 0.15f, 0.0f, 0.45f, 0.15f, 0.75f}},
	{"right_inner_raiser", {0.0f, 0.0f, 0.1f, 0.3f, 0.0f, 0.3f, 0.0f}},
	{"left_inner_raiser", {0.0f, 0.0f, 0.1f, 0.3f, 0.0f, 0.3f, 0.0f}},
	{"right_outer_raiser", {0.4f, 0.3f, 0.15f, 0.0f, 0.0f, 0.45f, 0.0f}},
	{"left_outer_raiser", {0.04f, 0.3f, 0.15f, 0.0f, 0.0f, 0.45f, 0.0f}},
	{"right_lowerer", {0.0f, 0.0f, 0.0f, 0.0f, 0.45f, 0.0f, 0.3f}},
	{"left_lowerer", {0.0f, 0.0f, 0.0f, 0.0f, 0.45f, 0.0f, 0.3f}},
	{"right_cheek_raiser", {0.45f, 0.25f, 0.7f, 0.0f, 0.0f, 0.2f, 0.0f}},
	{"left_cheek_raiser", {0.45f, 0.25f, 0.7f, 0.0f, 0.0f, 0.2f, 0.0f}},
	{"wrinkler", {0.0f, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f}},
	{"right_upper_raiser", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.25f}},
	{"left_upper_raiser", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.25f}},
	{"right_corner_puller", {0.75f, 0.75f, 0.75f, 0.0f, 0.0f, 0.0f, 0.0f}},
	{"left_corner_puller", {0.0f, 0.75f, 0.75f, 0.0f, 0.0f, 0.0f, 0.0f}},
	{"corner_depressor", {0.0f, 0.0f, 0.0f, 0.7f, 0.0f, 0.0f, 0.0f}},
	{"chin_raiser", {0.0f, 0.0f, 0.2f, 0.3f, 0.0f, 0.0f, 0.0f}},
	{"right_puckerer", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.2f, 0.0f}},
	{"left_puckerer", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.2f, 0.0f}},
	{"right_funneler", {0.0f, 0.4f, 0.0f, 0.2f, 0.0f, 0.0f, 0.0f}},
	{"left_funneler", {0.0f, 0.4f, 0.0f, 0.2f, 0.0f, 0.0f, 0.0f}},
	{"tightener", {0.15f, 0.0f, 0.0f, 0.0f, 0.3f, 0.3f, 0.0f}},
	{"jaw_clencher", {1.0f, 1.0f, 0.85f, 0.0f, 0.0f, 0.0f, 0.0f}},
	{"jaw_drop", {0.0f, 0.0f, 0.0f, 0.3f, 0.0f, 0.0f, 0.0f}},
	{"right_mouth_drop", {0.0f, 0.05f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
	{"left_mouth_drop", {0.0f, 0.05f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
};
} // namespace

// The pointer carries no length, so callers must stop at FLEX_CYCLER_EXPRESSION_NAMES.
const FlexCyclerExpressionRow *FlexCyclerExpressionTable()
{
	return g_FlexCyclerExpressions;
}
