/*
 * Keeps an effect's leaf-system entry in step with its active flag: EffectInit, EffectShutdown and
 * SetActive touch only stored state, the entry is added, refreshed or removed when Update next
 * runs, and the destructor removes it at the end.
 */
#include "cl_dll/clienteffects/entities/c_envelopefx.h"

#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "ostrum1/mathlib/vector.h"

C_EnvelopeFX::~C_EnvelopeFX()
{
	ClientLeafSystem().RemoveRenderable(m_hRenderHandle);
}

void C_EnvelopeFX::Update()
{
	if (m_bActive)
	{
		if (m_hRenderHandle == INVALID_CLIENT_RENDER_HANDLE)
			m_hRenderHandle = ClientLeafSystem().AddRenderable(this, RENDER_GROUP_TRANSLUCENT_ENTITY);
		else
			ClientLeafSystem().RenderableChanged(m_hRenderHandle);
		return;
	}
	if (m_hRenderHandle == INVALID_CLIENT_RENDER_HANDLE)
		return;
	ClientLeafSystem().RemoveRenderable(m_hRenderHandle);
	// Forgetting the handle makes the next active Update add a new entry instead of refreshing the
	// removed one.
	m_hRenderHandle = INVALID_CLIENT_RENDER_HANDLE;
}

void C_EnvelopeFX::EffectInit(int nFirstValue, int nSecondValue)
{
	m_nFirstValue = nFirstValue;
	m_nSecondValue = nSecondValue;
	m_bActive = true;
	m_flTime = 0.0f;
}

void C_EnvelopeFX::EffectShutdown()
{
	m_bActive = false;
	m_flTime = 0.0f;
}

const QAngle &C_EnvelopeFX::GetDrawAngles()
{
	static const QAngle s_EnvelopeDrawAngles(0.0f, 0.0f, 0.0f);
	return s_EnvelopeDrawAngles;
}

// A derived effect that draws gives its own bounds; the base draws nothing at its origin.
void C_EnvelopeFX::GetRenderBounds(Vector &mins, Vector &maxs)
{
	mins.Init(0.0f, 0.0f, 0.0f);
	maxs.Init(0.0f, 0.0f, 0.0f);
}
