// CPrecipitationStreakBatch: the quads of one volume's streaks written
// straight into the dynamic mesh's locked room (position, packed colour, one
// texture coordinate; what the lock has no room for is written to a scratch
// vertex). A lock holds at most IQMesh::MAX_VERTICES / 4 quads,
// and a mesh may give less room than asked: when the room is full what was
// written is drawn and the rest goes on in a new lock, so that no streak is lost.
#pragma once

#include "interfaces/iqmatrendercontext.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>

class CPrecipitationStreakBatch
{
public:
	static constexpr int MAX_QUADS_PER_LOCK = IQMesh::MAX_VERTICES / 4;

	// Room for up to nQuads quads in all.
	void Begin(IQMesh *pMesh, int nQuads);
	// One streak's segment quad (corners as ComputeSegmentQuad gives them)
	// drawn start left, start right, end right, end left, with texture u 0, 1,
	// 1, 0 and v 1, in one colour (alpha in the top byte, then red, green,
	// blue). Nothing past the quads Begin was given.
	void AddQuad(const Vector (&corners)[4], uint32_t nArgb);
	// Draws what was written.
	void End();

	// The quads drawn since Begin.
	int QuadsDrawn() const { return m_nDrawn; }

private:
	void Lock();
	void DrawLocked();

	// Where the next vertex's attributes go, and the bytes to the one after.
	struct Attribute_t
	{
		unsigned char *m_pAt = nullptr;
		int m_nStep = 0;
	};
	Attribute_t PointAt(void *pBase, int nStride);
	void WriteVertex(const Vector &position, uint32_t nArgb, float u);

	IQMesh *m_pMesh = nullptr;
	MeshLock_t m_Lock;
	Attribute_t m_Position;
	Attribute_t m_Colour;
	Attribute_t m_TexCoord;
	float m_flScratch[3] = {};
	int m_nLeft = 0;
	int m_nLockRoom = 0;
	int m_nInLock = 0;
	int m_nDrawn = 0;
};
