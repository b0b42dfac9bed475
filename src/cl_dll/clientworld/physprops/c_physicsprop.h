// C_PhysicsProp: the client's mirror of a physics prop (network class
// "CPhysicsProp"). The server tells it whether its body is awake; a prop that
// falls asleep has its model's static lighting computed once and is drawn with
// it until it wakes ("r_PhysPropStaticLighting"), and "r_visualizeproplightcaching"
// tints it on the frame its sleep changes: green as it falls asleep, red as it
// wakes. With "qcollide_wireframe" on, its collision model is drawn over it.
#pragma once

#include "cl_dll/clientworld/physprops/c_breakableprop.h"
#include "ostrum1/convar/convar.h"

extern ConVar r_PhysPropStaticLighting;
extern ConVar r_visualizeproplightcaching;

class C_PhysicsProp : public C_BreakableProp
{
public:
	CLASS_ALIASES(C_PhysicsProp, C_BreakableProp);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_PhysicsProp"; }
	int InternalDrawModel(int flags) override;

	bool m_bAwake = false;

private:
	// Bakes the lighting when the prop fell asleep since its last draw, and
	// tints it for the change.
	void UpdateSleepLighting(unsigned short hInstance);
	// The debug drawing of "qcollide_wireframe": the ragdoll's elements for a
	// prop that became a ragdoll, else the model's solid when it has exactly one.
	void DrawPhysicsWireframe();

	// The prop's sleep at its last draw; awake at first, so that a prop that
	// arrives asleep bakes its lighting on its first draw.
	bool m_bAwakeLastDrawn = true;
};
