// The engine's drawing of the running level's world into a debug scratch pad.
#include "engine/level/brushfaces.h"
#include "engine/level/hostlevel.h"
#include "engine/level/level.h"
#include "engine/services/engineserver.h"
#include "ostrum1/scratchpad/iscratchpad3d.h"

#include <vector>

void CEngineServer::DrawMapToScratchPad(IScratchPad3D *pPad)
{
	const CLevel *pLevel = HostLevel().Level();
	if (!pPad || !pLevel)
		return;
	const Vector white(1, 1, 1);
	std::vector<ScratchPadVertex> polygon;
	for (const CBrush &brush : pLevel->World().Brushes())
	{
		for (int face = 0; face < brush.FaceCount(); ++face)
		{
			std::vector<Vector> winding = BrushFaceWinding(brush, face);
			// A winding of fewer than three corners encloses no area, so the face is left out.
			if (winding.size() < 3)
				continue;
			// One vector serves all faces and keeps its storage between them; without the clear,
			// the corners of earlier faces would join this polygon.
			polygon.clear();
			for (const Vector &corner : winding)
				polygon.emplace_back(corner, white);
			pPad->DrawPolygon(polygon);
		}
	}
}
