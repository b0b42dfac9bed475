#include "cl_dll/animation/flexrenderoutput.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqenginemodel.h"

namespace
{
// The engine's model renderer as the receiver: it takes the values of the
// model it is drawing, so the entity is not passed on.
class CModelRenderFlexOutput final : public IFlexRenderOutput
{
public:
	void SetFlexWeights(C_BaseEntity *, int count, const float *pWeights, const float *pDelayedWeights) override
	{
		if (g_pModelRender)
			g_pModelRender->SetFlexWeights(count, pWeights, pDelayedWeights);
	}
	void SetViewTarget(C_BaseEntity *, const Vector &target) override
	{
		if (g_pModelRender)
			g_pModelRender->SetViewTarget(target);
	}
};

CModelRenderFlexOutput g_ModelRenderFlexOutput;
IFlexRenderOutput *g_pFlexRenderOutput = &g_ModelRenderFlexOutput;
} // namespace

void SetFlexRenderOutput(IFlexRenderOutput *pOutput)
{
	g_pFlexRenderOutput = pOutput ? pOutput : &g_ModelRenderFlexOutput;
}

IFlexRenderOutput *FlexRenderOutput()
{
	return g_pFlexRenderOutput;
}
