// C_Hairball: a client-only creature the "CreateHairball" cheat places. It
// drifts through the level in straight runs, rests between them, turns in
// short eased spins and carries a hundred strands of three nodes each, swung
// by gravity through a fixed-step integrator and drawn as thin dark beams of
// "cable/cable". It is never networked or saved.
#pragma once

#include "cl_dll/clienteffects/entities/hairballdelegate.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "game_shared/physics/simplephysics.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

class IQMaterial;

class C_Hairball : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_Hairball, C_BaseEntity);

	static constexpr float SPHERE_RADIUS = 20.0f;
	static constexpr int NUM_HAIRS = 100;
	static constexpr int NODES_PER_HAIR = 3;
	static constexpr float SEGMENT_LENGTH = 10.0f;
	static constexpr float TIME_STEP = 0.05f;
	static constexpr float DAMPING = 0.98f;
	static constexpr float FIRST_REST_TIME = 5.0f;
	static constexpr float RUN_SPEED = 650.0f;
	// The rest timer's value while a run goes on.
	static constexpr float RUNNING = -1.0f;
	static constexpr int RUN_TRIAL_TRACES = 15;
	static constexpr float RUN_TRIAL_DISTANCE = 10000.0f;
	static constexpr unsigned int RUN_TRACE_MASK = 0x0200400B;
	static constexpr const char *HAIR_MATERIAL = "cable/cable";
	static constexpr const char *HAIR_TEXTURE_GROUP = "Other textures";

	C_Hairball();
	~C_Hairball() override = default;

	const char *GetClientClassName() override { return "C_Hairball"; }
	// Registers the creature as a client-only entity thinking every frame,
	// puts it in the leaf system, finds its hair material and starts its first
	// rest; false (nothing registered) when the entity list is full.
	bool StartClientOnly();
	void ClientThink() override;
	// One strip a strand; 0 and nothing drawn without the hair material.
	int DrawModel(int flags) override;
	// A cube round the centre that holds every strand: each hangs from the
	// sphere and reaches at most its segments (and its strip's width) beyond it.
	void GetRenderBounds(Vector &mins, Vector &maxs) override;

	int NumHairs() const { return m_nHairs; }
	int NodesPerHair() const { return m_nNodesPerHair; }
	int NumNodes() const { return static_cast<int>(m_Nodes.size()); }
	float SegmentLength() const { return m_flSegmentLength; }
	const Vector *WorldRoots() const { return m_WorldRoots.data(); }
	const SimplePhysicsNode &GetNode(int i) const { return m_Nodes[static_cast<size_t>(i)]; }
	float GetRestTimer() const { return m_flRestTimer; }
	const Vector &GetVelocity() const { return m_vecVelocity; }

private:
	void StepSpin(float flFrameTime);
	void StepWander(float flFrameTime);
	void ChooseRun();
	void PlaceRoots();
	void PlaceNodesOnRoots();

	float m_flSphereRadius = SPHERE_RADIUS;
	int m_nHairs = NUM_HAIRS;
	int m_nNodesPerHair = NODES_PER_HAIR;
	float m_flSegmentLength = SEGMENT_LENGTH;
	std::vector<SimplePhysicsNode> m_Nodes;
	std::vector<Vector> m_LocalRoots;
	std::vector<Vector> m_WorldRoots;
	CHairballDelegate m_Delegate{*this};
	CSimplePhysics m_Physics;
	IQMaterial *m_pHairMaterial = nullptr;
	float m_flRestTimer = 0.0f;
	Vector m_vecVelocity{0.0f, 0.0f, 0.0f};
	float m_flSpinDuration = 1.0f;
	float m_flSpinTime = 0.0f;
	float m_flPitchSpin = 0.0f;
	float m_flYawSpin = 0.0f;
	bool m_bFirstThink = true;
};

// The "CreateHairball" command's work: twenty creatures 300 units ahead of the
// local player, scattered by up to 100 units on each axis; without a local
// player one, at the world origin. The creatures made, in order.
std::vector<C_Hairball *> CreateHairballs();
