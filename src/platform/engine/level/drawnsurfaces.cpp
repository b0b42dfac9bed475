/*
 * Walks every face of every brush and gathers surface names, with a set to spot repeats and a
 * vector to keep their order.
 */
#include "engine/level/drawnsurfaces.h"

#include "qstdlib/caseinsensitiveless.h"
#include "qstdlib/strtools.h"

#include <set>

std::vector<std::string> DrawnSurfaceNames(const CBrushModel &brushes)
{
	std::vector<std::string> names;
	std::set<std::string, CaseInsensitiveLess> seen;
	for (const CBrush &brush : brushes.Brushes())
	{
		for (int nFace = 0; nFace < brush.FaceCount(); ++nFace)
		{
			const char *pszSurface = brush.Sides()[nFace].m_pszSurfaceName;
			if (!pszSurface || Q_stricmp(pszSurface, NODRAW_SURFACE_NAME) == 0)
				continue;
			// The spelling met first is the one kept: "Brick" followed by "brick" yields only
			// "Brick".
			if (seen.insert(pszSurface).second)
				names.emplace_back(pszSurface);
		}
	}
	return names;
}
