// CQGuiScreenEnumerator: collects the in-world screens among the client
// entities a spatial-partition query meets; FindScreenInView picks the screen
// the view points at.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "interfaces/ispatialpartition.h"

#include <vector>

class C_QGuiScreen;

class CQGuiScreenEnumerator final : public IPartitionEnumerator
{
public:
	// Keeps the element when it is a screen; always goes on.
	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override;

	int GetScreenCount() const { return static_cast<int>(m_Screens.size()); }
	// Null when the screen has gone since.
	C_QGuiScreen *GetScreen(int nIndex) const;

private:
	std::vector<CBaseEntityHandle> m_Screens;
};

// The active screen nearest along a 160-unit ray from the eye that faces the
// eye from at most 80 units, takes input and shows to the team; null for none.
C_QGuiScreen *FindScreenInView(const Vector &eye, const QAngle &viewAngles, int nTeam);
