// The light glow's network class "CLightGlow" with its receive table
// "DT_LightGlow".
#include "cl_dll/view/c_lightglow.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/recvtables/recvproxies.h"
#include "cl_dll/view/viewstate.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cstddef>

// Position, angles and move parent go to the network copies of those fields, while the glow's own
// settings are written straight to their members. Nothing here touches m_Glow, which OnDataChanged
// fills from them.
RECEIVE_TABLE_BEGIN(DT_LightGlow)
	MakeRecvPropInt("m_clrRender", static_cast<int>(offsetof(C_LightGlow, m_clrRender)), 4, 0, RecvProxy_IntToColor32),
	MakeRecvPropInt("m_nHorizontalSize", static_cast<int>(offsetof(C_LightGlow, m_nHorizontalSize))),
	MakeRecvPropInt("m_nVerticalSize", static_cast<int>(offsetof(C_LightGlow, m_nVerticalSize))),
	MakeRecvPropInt("m_nMinDist", static_cast<int>(offsetof(C_LightGlow, m_nMinDist))),
	MakeRecvPropInt("m_nMaxDist", static_cast<int>(offsetof(C_LightGlow, m_nMaxDist))),
	MakeRecvPropInt("m_nOuterMaxDist", static_cast<int>(offsetof(C_LightGlow, m_nOuterMaxDist))),
	MakeRecvPropInt("m_spawnflags", static_cast<int>(offsetof(C_LightGlow, m_spawnflags))),
	MakeRecvPropVector("m_vecOrigin", static_cast<int>(offsetof(C_LightGlow, m_vecNetworkOrigin))),
	MakeRecvPropVector("m_angRotation", static_cast<int>(offsetof(C_LightGlow, m_angNetworkAngles))),
	MakeRecvPropEHandle("moveparent", static_cast<int>(offsetof(C_LightGlow, m_hNetworkMoveParent)),
						RecvProxy_IntToMoveParent),
	MakeRecvPropFloat("m_flGlowProxySize", static_cast<int>(offsetof(C_LightGlow, m_flGlowProxySize))),
RECEIVE_TABLE_END(DT_LightGlow);

CLIENT_NETCLASS_REGISTER(C_LightGlow, DT_LightGlow, CLightGlow)

float C_LightGlowOverlay::DistanceFade(float flDistance) const
{
	const auto share = [](float flValue, float flFrom, float flTo) {
		// An empty or reversed range turns into a step at flTo, which avoids a division by zero.
		if (flTo <= flFrom)
			return flValue >= flTo ? 1.0f : 0.0f;
		return std::clamp((flValue - flFrom) / (flTo - flFrom), 0.0f, 1.0f);
	};
	const float flMax = static_cast<float>(m_nMaxDist);
	// With distances 100, 500 and an outer 1000, a viewer at 300 gets 0.5, at 500 gets 1, at 750
	// gets 0.5 and from 1000 on gets 0. Without an outer distance beyond the maximum the share
	// stays 1 past 500.
	if (m_nOuterMaxDist > m_nMaxDist && flDistance > flMax)
		return 1.0f - share(flDistance, flMax, static_cast<float>(m_nOuterMaxDist));
	return share(flDistance, static_cast<float>(m_nMinDist), flMax);
}

void C_LightGlowOverlay::CalcSpriteColorAndSize(float, const GlowOverlaySprite &sprite, float &flHorzSize,
												float &flVertSize, Vector &colour)
{
	flHorzSize = sprite.m_flHorzSize;
	flVertSize = sprite.m_flVertSize;
	Vector toViewer = CurrentViewOrigin() - m_vecOrigin;
	// One call gives both the distance for the fade and the unit direction for the facing test.
	const float flDistance = VectorNormalize(toViewer);
	// A negative dot product means the viewer is behind the glow; exactly side-on it still shows.
	if (m_bOneSided && toViewer.Dot(m_vecFacing) < 0.0f)
	{
		colour = Vector(0.0f, 0.0f, 0.0f);
		return;
	}
	colour = sprite.m_vecColour * (DistanceFade(flDistance) * m_flVisibility);
}

void C_LightGlow::SetGlowColour()
{
	// Colour bytes are brought to 0..1, so 255 becomes 1.
	m_Glow.m_Sprites[0].m_vecColour =
		Vector(static_cast<float>(m_clrRender.r()), static_cast<float>(m_clrRender.g()),
			   static_cast<float>(m_clrRender.b())) /
		255.0f;
}

void C_LightGlow::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	m_Glow.m_vecPos = GetAbsOrigin();
	if (updateType == DATA_UPDATE_CREATED)
	{
		// Sizes, distances, proxy size and the one-sided flag are taken over at creation; a later
		// update brings the position, facing and, when the table changed, the colour.
		m_Glow.m_nSpriteCount = 1;
		SetGlowColour();
		m_Glow.m_Sprites[0].m_flHorzSize = static_cast<float>(m_nHorizontalSize);
		m_Glow.m_Sprites[0].m_flVertSize = static_cast<float>(m_nVerticalSize);
		m_Glow.m_vecOrigin = GetAbsOrigin();
		m_Glow.m_nMinDist = m_nMinDist;
		m_Glow.m_nMaxDist = m_nMaxDist;
		m_Glow.m_nOuterMaxDist = m_nOuterMaxDist;
		m_Glow.m_flProxySize = m_flGlowProxySize;
		m_Glow.m_bOneSided = (m_spawnflags & SF_LIGHTGLOW_ONE_SIDED) != 0;
		// Activated only once the sprite and distances are filled in.
		m_Glow.Activate();
	}
	else if (updateType == DATA_UPDATE_DATATABLE_CHANGED)
	{
		SetGlowColour();
	}
	// Only the forward vector is wanted, so right and up are passed as null.
	// CalcSpriteColorAndSize tests the viewer against it.
	AnglesToVectors(GetAbsAngles(), &m_Glow.m_vecFacing, nullptr, nullptr);
	VectorNormalize(m_Glow.m_vecFacing);
}

void C_LightGlow::NotifyShouldTransmit(ShouldTransmitState_t state)
{
	BaseClass::NotifyShouldTransmit(state);
	// Other transmit states leave the glow as it is.
	if (state == TRANSMIT_STARTS)
		m_Glow.Activate();
	else if (state == TRANSMIT_STOPS)
		m_Glow.Deactivate();
}
