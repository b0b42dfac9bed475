#include "cl_dll/animation/flexrenderoutput.h"

namespace
{
IFlexRenderOutput *g_pFlexRenderOutput = nullptr;
} // namespace

void SetFlexRenderOutput(IFlexRenderOutput *pOutput)
{
	g_pFlexRenderOutput = pOutput;
}

IFlexRenderOutput *FlexRenderOutput()
{
	return g_pFlexRenderOutput;
}
