// C_TestTraceline: the client side of the developer entity "test_traceline"
// (network class "CTestTraceline"). It has no model: each time it is drawn it
// traces a line from its origin along its facing and draws the traced segment
// in white, a green box where the trace stopped and a red box at its origin
// when the trace started inside a solid and left it.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class IQMaterial;

class C_TestTraceline : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_TestTraceline, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	// How far the trace reaches along the facing.
	static constexpr float TRACE_REACH = 56755.84f;
	// What it stops on: solids, windows, grates and moveable brushes.
	static constexpr unsigned int TRACE_MASK = 0x400B;
	// Half the side of the boxes drawn at the ends.
	static constexpr float BOX_HALF_SIZE = 5.0f;

	C_TestTraceline();

	const char *GetClientClassName() override { return "C_TestTraceline"; }
	bool ShouldDraw() override { return true; }
	// Traces and draws; always 1.
	int DrawModel(int flags) override;
	// In its own space: the segment it would draw now, along its facing (+x),
	// with room for the boxes at its ends, so that it is drawn while any of
	// its drawing is in view.
	void GetRenderBounds(Vector &mins, Vector &maxs) override;

private:
	IQMaterial *m_pDrawMaterial = nullptr;
};
