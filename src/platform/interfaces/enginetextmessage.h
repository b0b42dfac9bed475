// EngineTextMessage_t: one named record of the engine's text-message table:
// a text with how the HUD presents it (effect, colours, place, timing and
// font). The engine owns the records and their texts.
#pragma once

struct EngineTextMessage_t
{
	// 0 fade in and out, 1 flicker, 2 scan-out; a negative effect names a destination.
	int m_nEffect = 0;
	// Red, green, blue, alpha.
	unsigned char m_Color1[4] = {};
	unsigned char m_Color2[4] = {};
	// Fractions of the screen: -1 centred, below 0 measured from the right or bottom edge.
	float m_flX = 0.0f;
	float m_flY = 0.0f;
	// Seconds.
	float m_flFadeIn = 0.0f;
	float m_flFadeOut = 0.0f;
	float m_flHoldTime = 0.0f;
	float m_flEffectTime = 0.0f;
	// A scheme font's name; null for the default font.
	const char *m_pszFontName = nullptr;
	const char *m_pszName = nullptr;
	// The text, or a "#" localisation token; may be null.
	const char *m_pszMessage = nullptr;
};

// The engine's network records, which the client fills from the server's
// "HudMsg" messages: their names, and the bytes of each one's text buffer,
// terminator included.
constexpr int ENGINE_NETWORK_TEXT_MESSAGE_COUNT = 6;
constexpr int ENGINE_NETWORK_TEXT_MESSAGE_BYTES = 512;
inline constexpr const char *ENGINE_NETWORK_TEXT_MESSAGE_NAMES[ENGINE_NETWORK_TEXT_MESSAGE_COUNT] = {
	"__NETMESSAGE__1", "__NETMESSAGE__2", "__NETMESSAGE__3", "__NETMESSAGE__4", "__NETMESSAGE__5", "__NETMESSAGE__6",
};
