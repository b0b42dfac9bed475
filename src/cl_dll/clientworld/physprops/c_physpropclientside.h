// C_PhysPropClientside: a prop that exists on the client only: a model with
// a movable physics object of its own. At most CLIENTSIDE_PROPS_MAX live at
// once. Breaking takes it out of play.
#pragma once

#include "cl_dll/animation/c_baseanimating.h"

#include <string>

constexpr int CLIENTSIDE_PROPS_MAX = 128;

class C_PhysPropClientside : public C_BaseAnimating
{
public:
	// A new prop, not yet in play; null when CLIENTSIDE_PROPS_MAX already live.
	static C_PhysPropClientside *CreateLimited();
	static int LiveCount() { return s_nLive; }

	C_PhysPropClientside();
	~C_PhysPropClientside() override;

	const char *GetClientClassName() override { return "C_PhysPropClientside"; }

	void SetPropModelName(const char *pszModelName) { m_PropModelName = pszModelName ? pszModelName : ""; }
	const std::string &GetPropModelName() const { return m_PropModelName; }
	void SetPhysicsMode(int nMode) { m_nPhysicsMode = nMode; }
	int GetPhysicsMode() const { return m_nPhysicsMode; }

	// Puts the prop in play as a client-only entity of its model with a
	// movable physics object at its placement; false when the model is unknown.
	bool Initialize();
	// Takes the prop out of play and releases it.
	void Break();

private:
	static int s_nLive;
	std::string m_PropModelName;
	int m_nPhysicsMode = 0;
};
