// The bits of CBaseEntity::m_debugOverlays that the developer entity commands
// switch: what an entity draws over itself and whether its I/O is traced.
#pragma once

enum DebugOverlayBits_t
{
	OVERLAY_TEXT_BIT = 0x01,
	OVERLAY_NAME_BIT = 0x02,
	OVERLAY_BBOX_BIT = 0x04,
	OVERLAY_PIVOT_BIT = 0x08,
	OVERLAY_MESSAGE_BIT = 0x10,
	OVERLAY_ABSBOX_BIT = 0x20,
	OVERLAY_RBOX_BIT = 0x40,
	// Set by "ai_debug_los": the bounds are drawn when the entity blocks line of sight.
	OVERLAY_BLOCKS_LOS = 0x80,
};
