/*
 * Turns a mass into a familiar object's name by walking a table from light to heavy and stopping
 * at the first heavier row.
 */
#include "game_shared/physics/propdata/massequivalent.h"

namespace
{
struct MassEquivalentRow_t
{
	float m_flMass;
	const char *m_pszName;
};

// The rows must stay in ascending order of mass, because the search takes the first match.
constexpr MassEquivalentRow_t MASS_EQUIVALENT_ROWS[] = {
	{5e-6f, "snowflake"},
	{0.0025f, "ping-pong ball"},
	{0.005f, "penny"},
	{0.05f, "golf ball"},
	{0.17f, "billard ball"},
	{2.0f, "bag of sugar"},
	{7.0f, "male cat"},
	{10.0f, "bowling ball"},
	{30.0f, "dog"},
	{60.0f, "cheetah"},
	{90.0f, "adult male human"},
	{250.0f, "refrigerator"},
	{600.0f, "race horse"},
	{1000.0f, "small car"},
	{1650.0f, "medium car"},
	{2500.0f, "large car"},
	{6000.0f, "t-rex"},
	{7200.0f, "elephant"},
	{80000.0f, "space shuttle"},
	{700000.0f, "locomotive"},
	{9.2e6f, "Eiffel tower"},
	{6e24f, "the Earth"},
};
} // namespace

const char *GetMassEquivalent(float flMass)
{
	for (const MassEquivalentRow_t &row : MASS_EQUIVALENT_ROWS)
	{
		// A mass of 60 passes the 60 row and gives "adult male human".
		if (row.m_flMass > flMass)
			return row.m_pszName;
	}
	return "really freaking heavy";
}
