// The sun's network class "CSun" with its receive table "DT_Sun".
#include "cl_dll/view/c_sun.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <algorithm>
#include <cstddef>

// The table names no base table, so m_clrRender, which C_Sun inherits, has to be listed here to
// arrive at all.
RECEIVE_TABLE_BEGIN(DT_Sun)
	MakeRecvPropInt("m_clrRender", static_cast<int>(offsetof(C_Sun, m_clrRender)), 4, 0, RecvProxy_IntToColor32),
	MakeRecvPropVector("m_vDirection", static_cast<int>(offsetof(C_Sun, m_vDirection))),
	MakeRecvPropBool("m_bOn", static_cast<int>(offsetof(C_Sun, m_bOn))),
	MakeRecvPropInt("m_nSize", static_cast<int>(offsetof(C_Sun, m_nSize))),
RECEIVE_TABLE_END(DT_Sun);

CLIENT_NETCLASS_REGISTER(C_Sun, DT_Sun, CSun)

namespace
{
constexpr const char *SUN_SPRITE_MATERIAL = "sprites/light_glow02_add_noz";
// The proxy the sun's visibility is measured with, seen one unit from the eye.
constexpr float SUN_PROXY_SIZE = 0.05f;
// The disc's brightness: full looking straight at it, none from dot 0.9.
constexpr float SUN_DISC_FALLOFF = 7.499998f;
constexpr float SUN_DISC_BRIGHTNESS = 0.75f;
constexpr float SUN_DISC_SCALE = 6.0f;

// The colour with its largest component made 1; black becomes white.
Vector SunColour(const Color &colour)
{
	// The largest component is the divisor, so black is caught first. For example (255, 128, 0)
	// becomes (1, 0.502, 0), and a dim (10, 5, 0) becomes (1, 0.5, 0): only the hue counts, not
	// the brightness.
	const int nMax = std::max({colour.r(), colour.g(), colour.b()});
	if (nMax == 0)
		return Vector(1.0f, 1.0f, 1.0f);
	const float flMax = static_cast<float>(nMax);
	return Vector(static_cast<float>(colour.r()) / flMax, static_cast<float>(colour.g()) / flMax,
				  static_cast<float>(colour.b()) / flMax);
}
} // namespace

C_SunGlowOverlay::C_SunGlowOverlay()
{
	m_bIsDirectional = true;
	m_bSkyGlow = true;
}

void C_SunGlowOverlay::CalcSpriteColorAndSize(float flDot, const GlowOverlaySprite &sprite, float &flHorzSize,
											  float &flVertSize, Vector &colour)
{
	// The wide glow takes this path: its size stays as set, and its colour follows the measured
	// visibility alone.
	if (!m_bModulateByView)
	{
		flHorzSize = sprite.m_flHorzSize;
		flVertSize = sprite.m_flVertSize;
		colour = sprite.m_vecColour * m_flVisibility;
		return;
	}
	// A straight line in the dot product: 1 gives 0.75, 0.95 gives about 0.375 and 0.9 about 0.
	// The clamp keeps the colour from turning negative farther off the axis.
	const float flBrightness =
		std::clamp((flDot - 1.0f) * SUN_DISC_FALLOFF + SUN_DISC_BRIGHTNESS, 0.0f, SUN_DISC_BRIGHTNESS);
	// The scale applies on top of the size from OnDataChanged: with m_nSize 100 the glow is drawn
	// at 200, and the disc, set to 100, at 600.
	flHorzSize = sprite.m_flHorzSize * SUN_DISC_SCALE;
	flVertSize = sprite.m_flVertSize * SUN_DISC_SCALE;
	colour = sprite.m_vecColour * (flBrightness * m_flVisibility);
}

void C_Sun::SetSunSprite(C_SunGlowOverlay &overlay, const Vector &colour, float flSize)
{
	overlay.m_vecDirection = m_vDirection;
	overlay.m_nSpriteCount = 1;
	GlowOverlaySprite &sprite = overlay.m_Sprites[0];
	sprite.m_vecColour = colour;
	sprite.m_flHorzSize = flSize;
	sprite.m_flVertSize = flSize;
	// This runs on every update, so the material held since the last one is let go before it is
	// taken again.
	sprite.m_Material.Shutdown();
	sprite.m_Material.Init(SUN_SPRITE_MATERIAL, "Other textures");
	overlay.m_flProxySize = SUN_PROXY_SIZE;
	if (m_bOn)
		overlay.Activate();
	else
		overlay.Deactivate();
}

void C_Sun::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	const Vector colour = SunColour(m_clrRender);
	const float flSize = static_cast<float>(m_nSize);
	SetSunSprite(m_GlowOverlay, colour, flSize * 2.0f);
	SetSunSprite(m_DiscOverlay, colour, flSize);
	// SetSunSprite leaves this flag alone, and it is the one setting that makes the disc behave
	// differently from the glow, which keeps the default false.
	m_DiscOverlay.m_bModulateByView = true;
}
