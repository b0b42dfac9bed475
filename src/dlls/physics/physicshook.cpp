#include "dlls/physics/physicshook.h"

#include <iterator>

namespace
{
class CPhysSaveRestoreBlockHandler final : public CDefSaveRestoreBlockHandler
{
public:
	const char *GetBlockName() override { return "Physics"; }
};

struct MassEquivalent
{
	float m_flMaxMass;
	const char *m_pszName;
};

// Ascending by mass; the last entry takes everything heavier.
constexpr MassEquivalent MASS_EQUIVALENTS[] = {
	{0.5f, "a soda can"},	{5.0f, "a brick"},		  {20.0f, "a crate"},	  {100.0f, "a person"},
	{500.0f, "a horse"},	{2000.0f, "a car"},		  {10000.0f, "a truck"},  {1e30f, "a house"},
};
} // namespace

CPhysicsHook &PhysicsGameSystem()
{
	static CPhysicsHook s_PhysicsHook;
	return s_PhysicsHook;
}

ISaveRestoreBlockHandler *GetPhysSaveRestoreBlockHandler()
{
	static CPhysSaveRestoreBlockHandler s_Handler;
	return &s_Handler;
}

const char *PhysicsMassEquivalentName(float flMass)
{
	for (const MassEquivalent &equivalent : MASS_EQUIVALENTS)
	{
		if (flMass <= equivalent.m_flMaxMass)
			return equivalent.m_pszName;
	}
	return MASS_EQUIVALENTS[std::size(MASS_EQUIVALENTS) - 1].m_pszName;
}
