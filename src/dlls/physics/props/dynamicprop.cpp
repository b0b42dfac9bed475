#include "dlls/physics/props/dynamicprop.h"

CDynamicProp::CDynamicProp() = default;

CDynamicProp::~CDynamicProp() = default;

void CDynamicProp::Spawn()
{
	BaseClass::Spawn();
}

bool CDynamicProp::CreatePhysics()
{
	return true;
}

void CDynamicProp::PlayNamedSequence(const char *pszSequenceName)
{
	PlaySequence(FindSequence(pszSequenceName));
}

void CDynamicProp::PlaySequence(int sequence)
{
	SetCycle(0.0f);
	ResetSequence(sequence);
}
