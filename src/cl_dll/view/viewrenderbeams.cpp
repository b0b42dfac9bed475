#include "cl_dll/view/viewrenderbeams.h"

CViewRenderBeams &ViewRenderBeams()
{
	static CViewRenderBeams s_Beams;
	return s_Beams;
}
